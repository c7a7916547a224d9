#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

// Kind codes of a preference value. They are part of the store's interface:
// callers register keys with them as plain integers (text is 8).
enum class PrefValueKind : int {
    Nil = 0,
    Int32 = 2,
    Int64 = 3, // never stored: Set narrows it to Int32
    Double = 5,
    Date = 7,
    Text = 8,
    Object = 9,
    Boolean = 11,
    Color = 16,
};

// A 24-bit RGB colour, 0xRRGGBB.
struct PrefColor
{
    quint32 rgb = 0;
    friend bool operator==(const PrefColor &, const PrefColor &) = default;
};

// Root of the objects a preference can refer to.
class PrefObject
{
public:
    virtual ~PrefObject() = default;
};

class PrefValue;

// A class whose objects can be preference values: they turn themselves into
// text and back. The store keeps one prototype per class and calls UnPickle on it.
class PicklerInterface : public PrefObject
{
public:
    virtual QString Pickle() const = 0;
    virtual PrefValue UnPickle(const QString &text) const = 0;
    virtual QString GetPickleName() const = 0;
};

// The tagged value the preferences store holds.
//
//   PrefValue v = QStringLiteral("COM3");        // text (kind 8)
//   PrefValue n = PrefValue::fromInt32(42);      // kind 2
//   PrefValue none;                              // Nil (kind 0)
//
// A null object and an invalid date are Nil.
class PrefValue
{
public:
    PrefValue() = default;
    PrefValue(const QString &text) : mData(std::in_place_index<5>, text) {}
    PrefValue(const char *utf8) : mData(std::in_place_index<5>, QString::fromUtf8(utf8)) {}

    static PrefValue nil() { return PrefValue(); }
    static PrefValue fromString(const QString &text) { return PrefValue(text); }
    static PrefValue fromInt32(qint32 v) { return PrefValue(Data(std::in_place_index<1>, v)); }
    static PrefValue fromInt64(qint64 v) { return PrefValue(Data(std::in_place_index<2>, v)); }
    static PrefValue fromDouble(double v) { return PrefValue(Data(std::in_place_index<3>, v)); }
    static PrefValue fromDate(const QDateTime &v);
    static PrefValue fromBool(bool v) { return PrefValue(Data(std::in_place_index<7>, v)); }
    static PrefValue fromColor(PrefColor v) { return PrefValue(Data(std::in_place_index<8>, v)); }
    static PrefValue fromObject(std::shared_ptr<PrefObject> object);

    PrefValueKind kind() const;
    int kindCode() const { return static_cast<int>(kind()); }
    bool isNil() const { return kind() == PrefValueKind::Nil; }
    bool isObject() const { return kind() == PrefValueKind::Object; }

    // The raw value of each kind; a value of another kind gives the empty/zero value.
    qint32 int32Value() const;
    qint64 int64Value() const;
    double doubleValue() const;
    QDateTime dateValue() const;
    QString textValue() const;
    bool boolValue() const;
    PrefColor colorValue() const;
    std::shared_ptr<PrefObject> objectValue() const;

    // Conversions between kinds used by the typed getters; nullopt where the
    // value has no sensible form of that type.
    std::optional<qint64> toInt64() const;
    std::optional<double> toDouble() const;
    std::optional<bool> toBool() const;
    std::optional<PrefColor> toColor() const;
    std::optional<QDateTime> toDate() const;
    QString toText() const;

    // The text form written to the preferences file for the base kinds
    // (integers, double, date, text, Boolean, colour); empty for Nil and objects.
    QString fileText() const;
    // Reads a file text form back into a value of the given kind code; nullopt
    // when the text is not a value of that kind or the kind has no text form.
    static std::optional<PrefValue> fromFileText(int kindCode, const QString &text);

    // Same kind and equal value; objects by identity.
    friend bool operator==(const PrefValue &a, const PrefValue &b) { return a.mData == b.mData; }

private:
    using Data = std::variant<std::monostate, qint32, qint64, double, QDateTime, QString,
                              std::shared_ptr<PrefObject>, bool, PrefColor>;
    explicit PrefValue(Data data) : mData(std::move(data)) {}
    Data mData;
};

// The element at index as a text value, or the empty text when the index is out of range.
PrefValue StringArrayItemOrEmpty(const QStringList &items, qsizetype index);

// Text forms of the kinds that have no obvious one.
QString PrefDoubleText(double v);
std::optional<double> PrefDoubleFromText(const QString &text);
QString PrefDateText(const QDateTime &v);
std::optional<QDateTime> PrefDateFromText(const QString &text);
QString PrefColorText(PrefColor v);
std::optional<PrefColor> PrefColorFromText(const QString &text);
QString PrefBoolText(bool v);
std::optional<bool> PrefBoolFromText(const QString &text);
