/*
 * Implements the tagged preference value and the text forms the preferences file uses. A value
 * lives in a std::variant, and kind() maps its alternative to the fixed kind codes. The raw
 * getters give their type's zero value when the kind does not match. The to* conversions cross
 * kinds for the typed getters and return nullopt where no form exists. fileText and fromFileText
 * form a pair: each writer (PrefDoubleText, PrefDateText, PrefColorText, PrefBoolText) produces
 * text of the shape its parser accepts.
 */
#include "prefs/PrefValue.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

// An invalid QDateTime becomes Nil rather than a Date, so isNil covers it and fileText never has
// to write an invalid date.
PrefValue PrefValue::fromDate(const QDateTime &v)
{
    if (!v.isValid())
        return PrefValue();
    return PrefValue(Data(std::in_place_index<4>, v));
}

// A null pointer becomes Nil, so a value of kind Object holds a non-null pointer.
PrefValue PrefValue::fromObject(std::shared_ptr<PrefObject> object)
{
    if (!object)
        return PrefValue();
    return PrefValue(Data(std::in_place_index<6>, std::move(object)));
}

PrefValueKind PrefValue::kind() const
{
    // The variant index, not the enum value, selects the case: index 1 (qint32) is code 2, index 5
    // (QString) is code 8, and the monostate at index 0 falls to Nil. Reordering Data's
    // alternatives means changing this table and every in_place_index in the class.
    switch (mData.index()) {
    case 1: return PrefValueKind::Int32;
    case 2: return PrefValueKind::Int64;
    case 3: return PrefValueKind::Double;
    case 4: return PrefValueKind::Date;
    case 5: return PrefValueKind::Text;
    case 6: return PrefValueKind::Object;
    case 7: return PrefValueKind::Boolean;
    case 8: return PrefValueKind::Color;
    default: return PrefValueKind::Nil;
    }
}

qint32 PrefValue::int32Value() const
{
    // get_if gives null on a kind mismatch, so asking a Text value for int32Value yields 0 instead
    // of throwing as std::get would.
    auto p = std::get_if<qint32>(&mData);
    return p ? *p : 0;
}

qint64 PrefValue::int64Value() const
{
    auto p = std::get_if<qint64>(&mData);
    return p ? *p : 0;
}

double PrefValue::doubleValue() const
{
    auto p = std::get_if<double>(&mData);
    return p ? *p : 0.0;
}

QDateTime PrefValue::dateValue() const
{
    auto p = std::get_if<QDateTime>(&mData);
    return p ? *p : QDateTime();
}

QString PrefValue::textValue() const
{
    auto p = std::get_if<QString>(&mData);
    return p ? *p : QString();
}

bool PrefValue::boolValue() const
{
    auto p = std::get_if<bool>(&mData);
    return p ? *p : false;
}

PrefColor PrefValue::colorValue() const
{
    auto p = std::get_if<PrefColor>(&mData);
    return p ? *p : PrefColor{};
}

std::shared_ptr<PrefObject> PrefValue::objectValue() const
{
    auto p = std::get_if<std::shared_ptr<PrefObject>>(&mData);
    return p ? *p : nullptr;
}

namespace {

// A double cut toward zero into the 64-bit range; NaN has no integer form.
std::optional<qint64> TruncateToInt64(double d)
{
    if (std::isnan(d))
        return std::nullopt;
    // 2^63 is the first double past qint64's top, so it and anything above, +inf included,
    // saturate to the maximum; the lower test is strict because -2^63 itself fits. Example: 1e19
    // gives 9223372036854775807, -3.7 gives -3.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

std::optional<qint64> Int64FromText(const QString &text)
{
    bool ok = false;
    // Integer text is tried first so large values keep full precision; only text toLongLong
    // refuses goes through the double parser and is truncated: " 42 " gives 42, "3.9" gives 3,
    // "1e30" the maximum, "abc" nullopt.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (ok)
        return v;
    if (auto d = PrefDoubleFromText(text.trimmed()))
        return TruncateToInt64(*d);
    return std::nullopt;
}

} // namespace

std::optional<qint64> PrefValue::toInt64() const
{
    switch (kind()) {
    case PrefValueKind::Int32: return int32Value();
    case PrefValueKind::Int64: return int64Value();
    case PrefValueKind::Double: return TruncateToInt64(doubleValue());
    case PrefValueKind::Text: return Int64FromText(textValue());
    case PrefValueKind::Boolean: return boolValue() ? 1 : 0;
    // A colour converts to its 0xRRGGBB number: 0xFF8000 gives 16744448.
    case PrefValueKind::Color: return qint64(colorValue().rgb);
    default: return std::nullopt;
    }
}

std::optional<double> PrefValue::toDouble() const
{
    switch (kind()) {
    case PrefValueKind::Int32: return double(int32Value());
    case PrefValueKind::Int64: return double(int64Value());
    case PrefValueKind::Double: return doubleValue();
    // Text uses the same strict C-locale parser as the file, so "1,5" or "0x10" gives nullopt
    // instead of a number.
    case PrefValueKind::Text: return PrefDoubleFromText(textValue().trimmed());
    case PrefValueKind::Boolean: return boolValue() ? 1.0 : 0.0;
    case PrefValueKind::Color: return double(colorValue().rgb);
    default: return std::nullopt;
    }
}

std::optional<bool> PrefValue::toBool() const
{
    switch (kind()) {
    case PrefValueKind::Int32: return int32Value() != 0;
    case PrefValueKind::Int64: return int64Value() != 0;
    case PrefValueKind::Double: return doubleValue() != 0.0;
    case PrefValueKind::Boolean: return boolValue();
    case PrefValueKind::Color: return colorValue().rgb != 0;
    // Text is tried as a Boolean word first, ignoring case, then as a number compared with zero:
    // "TRUE" gives true, "0.0" false, "2" true, "yes" nullopt.
    case PrefValueKind::Text: {
        if (auto b = PrefBoolFromText(textValue().trimmed()))
            return b;
        if (auto d = PrefDoubleFromText(textValue().trimmed()))
            return *d != 0.0;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<PrefColor> PrefValue::toColor() const
{
    auto fromInteger = [](qint64 v) -> std::optional<PrefColor> {
        // Only 0 through 0xFFFFFF are colours: -1 or 0x1000000 give nullopt rather than being
        // masked. A Double has no case below and never converts.
        if (v < 0 || v > 0xFFFFFF)
            return std::nullopt;
        return PrefColor{quint32(v)};
    };
    switch (kind()) {
    case PrefValueKind::Color: return colorValue();
    case PrefValueKind::Int32: return fromInteger(int32Value());
    case PrefValueKind::Int64: return fromInteger(int64Value());
    // Text must use the file's "&h" hex form; decimal text such as "255" is not a colour.
    case PrefValueKind::Text: return PrefColorFromText(textValue().trimmed());
    default: return std::nullopt;
    }
}

std::optional<QDateTime> PrefValue::toDate() const
{
    switch (kind()) {
    case PrefValueKind::Date: return dateValue();
    case PrefValueKind::Text: return PrefDateFromText(textValue().trimmed());
    default: return std::nullopt;
    }
}

QString PrefValue::toText() const
{
    switch (kind()) {
    case PrefValueKind::Text: return textValue();
    case PrefValueKind::Object: {
        // An object that is not a PicklerInterface has no text form and gives the empty string;
        // Nil and the base kinds go through fileText.
        auto pickler = std::dynamic_pointer_cast<PicklerInterface>(objectValue());
        return pickler ? pickler->Pickle() : QString();
    }
    default: return fileText();
    }
}

QString PrefValue::fileText() const
{
    switch (kind()) {
    case PrefValueKind::Int32: return QString::number(int32Value());
    case PrefValueKind::Int64: return QString::number(int64Value());
    case PrefValueKind::Double: return PrefDoubleText(doubleValue());
    case PrefValueKind::Date: return PrefDateText(dateValue());
    case PrefValueKind::Text: return textValue();
    case PrefValueKind::Boolean: return PrefBoolText(boolValue());
    case PrefValueKind::Color: return PrefColorText(colorValue());
    default: return QString();
    }
}

std::optional<PrefValue> PrefValue::fromFileText(int kindCode, const QString &text)
{
    // The code is cast to the enum unchecked; Int64 (3), Object (9) and any unlisted number fall
    // to default and give nullopt.
    switch (static_cast<PrefValueKind>(kindCode)) {
    case PrefValueKind::Int32: {
        bool ok = false;
        // toInt does not trim, so " 7" or "7.0" is refused rather than coerced, as is anything
        // outside the 32-bit range.
        const int v = text.toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
        return fromInt32(v);
    }
    case PrefValueKind::Double:
        if (auto d = PrefDoubleFromText(text))
            return fromDouble(*d);
        return std::nullopt;
    case PrefValueKind::Date:
        if (auto d = PrefDateFromText(text))
            return fromDate(*d);
        return std::nullopt;
    case PrefValueKind::Text:
        return fromString(text);
    case PrefValueKind::Boolean:
        if (auto b = PrefBoolFromText(text))
            return fromBool(*b);
        return std::nullopt;
    case PrefValueKind::Color:
        if (auto c = PrefColorFromText(text))
            return fromColor(*c);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

PrefValue StringArrayItemOrEmpty(const QStringList &items, qsizetype index)
{
    // Any out-of-range index, negative ones included, gives an empty Text value, not Nil.
    if (index >= 0 && index < items.size())
        return PrefValue::fromString(items.at(index));
    return PrefValue::fromString(QString());
}

QString PrefDoubleText(double v)
{
    // Shortest text that reads back to the same double; "-0" keeps the sign of zero.
    if (v == 0.0 && std::signbit(v))
        return QStringLiteral("-0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> PrefDoubleFromText(const QString &text)
{
    // Only the plain C-locale forms: sign, digits, point, exponent, inf, nan.
    static const QRegularExpression form(
        QStringLiteral("^[+-]?(?:(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|inf|nan)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        // Out of range: the C locale refuses what overflows to infinity.
        return std::nullopt;
    }
    return d;
}

// yyyy-MM-ddTHH:mm:ss.zzz with "Z" for UTC or the offset for other zones; the
// year may have more than four digits and a sign, which Qt's ISO form refuses.
QString PrefDateText(const QDateTime &v)
{
    if (!v.isValid())
        return QString();
    const QDate d = v.date();
    const QTime t = v.time();
    const int year = d.year();
    // The year is padded and signed by hand: year 987 becomes "0987", year -44 becomes "-0044",
    // year 12345 keeps five digits.
    QString text = (year < 0 ? QStringLiteral("-") : QString())
                   + QStringLiteral("%1").arg(qAbs(year), 4, 10, QLatin1Char('0'))
                   + QStringLiteral("-%1-%2T%3:%4:%5.%6")
                         .arg(d.month(), 2, 10, QLatin1Char('0'))
                         .arg(d.day(), 2, 10, QLatin1Char('0'))
                         .arg(t.hour(), 2, 10, QLatin1Char('0'))
                         .arg(t.minute(), 2, 10, QLatin1Char('0'))
                         .arg(t.second(), 2, 10, QLatin1Char('0'))
                         .arg(t.msec(), 3, 10, QLatin1Char('0'));
    // Local time gets no suffix, UTC gets "Z", any other spec its offset; PrefDateFromText maps
    // these back to LocalTime, UTC and OffsetFromUTC.
    switch (v.timeSpec()) {
    case Qt::LocalTime:
        break;
    case Qt::UTC:
        text += QLatin1Char('Z');
        break;
    default: {
        const int offset = v.offsetFromUtc();
        // The offset is split from its absolute value: 19800 seconds is "+05:30", -3600 is
        // "-01:00", and seconds appear only when nonzero, so 3661 gives "+01:01:01".
        const int a = qAbs(offset);
        text += (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                + QStringLiteral("%1:%2").arg(a / 3600, 2, 10, QLatin1Char('0'))
                      .arg(a / 60 % 60, 2, 10, QLatin1Char('0'));
        if (a % 60)
            text += QStringLiteral(":%1").arg(a % 60, 2, 10, QLatin1Char('0'));
        break;
    }
    }
    return text;
}

std::optional<QDateTime> PrefDateFromText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(-?[0-9]{4,9})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{3}))?"
        "(Z|([+-])([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The captures go in unchecked, so month 13 or hour 24 yields an invalid date or time and
    // nullopt below.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).isEmpty() ? 0 : m.captured(7).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime result;
    // Capture 8 is the whole zone suffix: empty means local time, "Z" means UTC, otherwise
    // captures 9 to 12 hold sign, hours, minutes and optional seconds.
    if (m.captured(8).isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (m.captured(8) == QLatin1String("Z")) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        const int seconds = m.captured(12).isEmpty() ? 0 : m.captured(12).toInt();
        // The pattern allows any two digits, so offsets such as "+24:00" or "+05:60" are refused
        // here.
        if (hours > 23 || minutes > 59 || seconds > 59)
            return std::nullopt;
        int offset = hours * 3600 + minutes * 60 + seconds;
        if (m.captured(9) == QLatin1String("-"))
            offset = -offset;
        result = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QString PrefColorText(PrefColor v)
{
    // Only the low 24 bits are written, as six upper-case hex digits: 0x00FF00 becomes "&h00FF00".
    return QStringLiteral("&h") + QStringLiteral("%1").arg(v.rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<PrefColor> PrefColorFromText(const QString &text)
{
    // One to six hex digits keep the value within 0xFFFFFF; short forms such as "&hFF" read as
    // 0x0000FF.
    static const QRegularExpression form(QStringLiteral("^&[hH]([0-9A-Fa-f]{1,6})$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return PrefColor{m.captured(1).toUInt(nullptr, 16)};
}

QString PrefBoolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> PrefBoolFromText(const QString &text)
{
    // "true", "TRUE" and "True" all read as true; any other text, "1" included, gives nullopt.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}
