#pragma once

// A second decoder of capture datasets, built on QJsonDocument, and the rules
// by which its verdict may differ from DecodeCaptureDataset's. Qt's reader is
// lenient (".5", "1.", "\q", raw control characters), refuses numbers whose
// nearest double is zero and reads a negative zero as +0; everything else must
// come out the same, tables to the bit. Member names match without regard to
// ASCII letter case, the one written last winning among names that differ
// only in case: QJsonObject keeps no order, so the order comes from the text. Shared by the differential fuzz target and the corpus replay.

#include "log/VandrelError.h"
#include "results/CaptureDecoder.h"
#include "results/ResultSpeedTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <locale.h>
#include <stdlib.h>

namespace reference {

struct Verdict
{
    enum Kind { Table, OtherType, Error } kind = Error;
    ResultSpeedTablePtr table;
    qint64 code = 0;
    QString message;
};

[[noreturn]] inline void Fail(qint64 code, const QString &message)
{
    throw VandrelError(code, QStringLiteral("Capture dataset: ") + message);
}

inline QString Entries(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

inline QString AsciiFolded(QString name)
{
    for (QChar &c : name)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return name;
}

// The object's members with the names of the text's top-level object in the
// order written (Qt's own key order when the text gave none).
struct Members
{
    QJsonObject object;
    QStringList order;

    std::optional<QJsonValue> Find(const QString &name) const
    {
        const QString folded = AsciiFolded(name);
        const QStringList names = order.isEmpty() ? object.keys() : order;
        for (qsizetype i = names.size() - 1; i >= 0; --i)
            if (AsciiFolded(names[i]) == folded && object.contains(names[i]))
                return object.value(names[i]);
        return std::nullopt;
    }
};

inline QVector<double> DoublesArray(const Members &object, const QString &key)
{
    const QString quoted = '"' + key + '"';
    const std::optional<QJsonValue> found = object.Find(key);
    if (!found)
        Fail(VandrelError::KeyNotFound, QStringLiteral("the object has no %1 member").arg(quoted));
    const QJsonValue value = *found;
    if (value.isNull())
        return {};
    if (!value.isArray())
        Fail(VandrelError::TypeMismatch, QStringLiteral("%1 is neither an array nor null").arg(quoted));
    QVector<double> numbers;
    qsizetype index = 0;
    for (const auto element : value.toArray()) {
        if (!element.isDouble())
            Fail(VandrelError::TypeMismatch, QStringLiteral("%1 holds a non-number at index %2").arg(quoted).arg(index));
        numbers.append(element.toDouble());
        ++index;
    }
    return numbers;
}

inline ResultSpeedTablePtr DecodeObject(const Members &object)
{
    const std::optional<QJsonValue> type = object.Find(QStringLiteral("DatasetType"));
    if (!type)
        Fail(VandrelError::KeyNotFound, QStringLiteral("the object has no \"DatasetType\" member"));
    QString typeText;
    switch (type->type()) {
    case QJsonValue::String: typeText = type->toString(); break;
    case QJsonValue::Null: break;
    case QJsonValue::Bool: typeText = type->toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
    case QJsonValue::Double: typeText = QString::number(type->toDouble(), 'g', 17); break;
    default: Fail(VandrelError::TypeMismatch, QStringLiteral("\"DatasetType\" is not text"));
    }
    if (typeText.compare(QStringLiteral("ResultSpeedTable"), Qt::CaseInsensitive) != 0)
        return nullptr;
    auto table = std::make_shared<ResultSpeedTableClass>();
    table->CaptureTimes = DoublesArray(object, QStringLiteral("CaptureTime"));
    table->OpticalPins = DoublesArray(object, QStringLiteral("OpticalPin"));
    table->TimeDeltas = DoublesArray(object, QStringLiteral("TimeDelta"));
    table->IntervalSpeeds = DoublesArray(object, QStringLiteral("IntervalSpeed"));
    table->IntervalSpeedDeltas = DoublesArray(object, QStringLiteral("IntervalSpeedDelta"));
    table->OverallSpeeds = DoublesArray(object, QStringLiteral("OverallSpeed"));
    DeriveAccelerations(*table); // the same checks and arithmetic
    if (table->IntervalSpeeds.size() > table->CaptureTimes.size())
        Fail(VandrelError::OutOfBounds, QStringLiteral("\"IntervalSpeed\" has %1, more than the %2 of \"CaptureTime\"")
                                            .arg(Entries(table->IntervalSpeeds.size()))
                                            .arg(table->CaptureTimes.size()));
    return table;
}

template <typename F>
Verdict Run(F decode)
{
    Verdict v;
    try {
        v.table = decode();
        v.kind = v.table ? Verdict::Table : Verdict::OtherType;
    } catch (const VandrelError &e) {
        v.kind = Verdict::Error;
        v.code = e.number();
        v.message = e.message();
    }
    return v;
}

inline QStringList TopLevelNames(const QByteArray &utf8);

inline Verdict Reference(const QByteArray &utf8)
{
    return Run([&] {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
        if (error.error != QJsonParseError::NoError)
            Fail(VandrelError::JSONError, QStringLiteral("the text is not JSON (%1)").arg(error.errorString()));
        if (!document.isObject())
            Fail(VandrelError::JSONError, QStringLiteral("the JSON value is not an object"));
        return DecodeObject(Members{document.object(), TopLevelNames(utf8)});
    });
}

inline Verdict Decoder(const QByteArray &utf8)
{
    return Run([&] { return DecodeCaptureDataset(utf8).table; });
}

// What an independent strict reader finds in the text.
struct Findings
{
    bool strictJson = true;      // RFC 8259, valid UTF-8, paired surrogate escapes
    bool loneSurrogate = false;  // an escape of an unpaired surrogate (RFC 8259 grammar allows it)
    bool tooDeep = false;        // nesting near the readers' limits
    bool underflow = false;      // a number with non-zero digits whose nearest double is below DBL_MIN
    bool overflow = false;       // a number beyond the range of a double
    bool negativeZero = false;   // "-0", "-0.0", "-0e5": Qt reads them as +0
};

class StrictReader
{
public:
    explicit StrictReader(const QByteArray &text) : p(text.constData()), end(text.constData() + text.size()) {}

    Findings Read()
    {
        Ws();
        if (!Value(0))
            f.strictJson = false;
        Ws();
        if (p != end)
            f.strictJson = false;
        return f;
    }

private:
    void Ws()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool Lit(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(end - p) < n || std::memcmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    }
    bool Value(int depth)
    {
        if (depth > 990)
            f.tooDeep = true;
        if (depth > 2000 || p == end)
            return false;
        switch (*p) {
        case '{': {
            ++p;
            Ws();
            if (p < end && *p == '}')
                return ++p, true;
            for (;;) {
                Ws();
                const char *name = p;
                if (!String())
                    return false;
                if (depth == 0)
                    names.append(QByteArray(name, p - name));
                Ws();
                if (p == end || *p++ != ':')
                    return false;
                Ws();
                if (!Value(depth + 1))
                    return false;
                Ws();
                if (p == end)
                    return false;
                if (*p == '}')
                    return ++p, true;
                if (*p++ != ',')
                    return false;
            }
        }
        case '[': {
            ++p;
            Ws();
            if (p < end && *p == ']')
                return ++p, true;
            for (;;) {
                Ws();
                if (!Value(depth + 1))
                    return false;
                Ws();
                if (p == end)
                    return false;
                if (*p == ']')
                    return ++p, true;
                if (*p++ != ',')
                    return false;
            }
        }
        case '"': return String();
        case 't': return Lit("true");
        case 'f': return Lit("false");
        case 'n': return Lit("null");
        default: return Number();
        }
    }
    static int Hex(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool Unit(unsigned &u)
    {
        if (end - p < 4)
            return false;
        u = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p[i]);
            if (h < 0)
                return false;
            u = u * 16 + unsigned(h);
        }
        p += 4;
        return true;
    }
    bool String()
    {
        if (p == end || *p != '"')
            return false;
        ++p;
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"')
                return ++p, true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++p == end)
                    return false;
                const char e = *p++;
                if (e == 'u') {
                    unsigned u;
                    if (!Unit(u))
                        return false;
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        unsigned low;
                        const char *at = p;
                        if (end - p >= 2 && p[0] == '\\' && p[1] == 'u' && (p += 2, Unit(low)) && low >= 0xDC00
                            && low <= 0xDFFF)
                            continue;
                        p = at;
                        f.loneSurrogate = true;
                    } else if (u >= 0xDC00 && u <= 0xDFFF) {
                        f.loneSurrogate = true;
                    }
                } else if (!std::strchr("\"\\/bfnrt", e) || e == 0) {
                    return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++p;
                continue;
            }
            // UTF-8: the shortest form, no surrogates, at most U+10FFFF.
            int n;
            unsigned cp;
            if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
            else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
            else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
            else return false;
            if (end - p <= n)
                return false;
            for (int i = 1; i <= n; ++i) {
                const unsigned char k = static_cast<unsigned char>(p[i]);
                if ((k & 0xC0) != 0x80)
                    return false;
                cp = cp << 6 | (k & 0x3F);
            }
            if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
                return false;
            p += n + 1;
        }
        return false;
    }
    bool Number()
    {
        const char *start = p;
        bool nonZero = false;
        const auto digits = [&] {
            const char *from = p;
            while (p < end && *p >= '0' && *p <= '9')
                nonZero |= *p++ != '0';
            return p > from;
        };
        if (p < end && *p == '-')
            ++p;
        if (p < end && *p == '0')
            ++p;
        else if (!digits())
            return false;
        if (p < end && *p == '.') {
            ++p;
            if (!digits())
                return false;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            const bool mantissaNonZero = nonZero;
            if (!digits())
                return false;
            nonZero = mantissaNonZero;
        }
        if (*start == '-' && !nonZero)
            f.negativeZero = true;
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        const std::string token(start, p);
        const double value = strtod_l(token.c_str(), nullptr, cLocale);
        if (std::isinf(value))
            f.overflow = true;
        else if (nonZero && std::fabs(value) < DBL_MIN)
            f.underflow = true;
        return true;
    }

public:
    // The raw member names of a top-level object, quotes and escapes included.
    QList<QByteArray> names;

private:
    const char *p;
    const char *end;
    Findings f;
};

// The member names of the text's top-level object in the order written, as Qt
// reads them; empty unless the text is strict JSON.
inline QStringList TopLevelNames(const QByteArray &utf8)
{
    StrictReader reader(utf8);
    if (!reader.Read().strictJson)
        return {};
    QStringList out;
    for (const QByteArray &raw : reader.names)
        out << QJsonDocument::fromJson("[" + raw + "]").array().at(0).toString();
    return out;
}

// To the bit; with signedZeros, a zero may also meet a zero of the other sign.
inline bool SameSeries(const QVector<double> &a, const QVector<double> &b, bool signedZeros = false)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0 && !(signedZeros && a[i] == 0 && b[i] == 0))
            return false;
    return true;
}

inline bool SameTable(const ResultSpeedTableClass &a, const ResultSpeedTableClass &b, bool signedZeros = false)
{
    const auto same = [&](const QVector<double> ResultSpeedTableClass::*s) { return SameSeries(a.*s, b.*s, signedZeros); };
    return same(&ResultSpeedTableClass::CaptureTimes) && same(&ResultSpeedTableClass::OpticalPins)
        && same(&ResultSpeedTableClass::TimeDeltas) && same(&ResultSpeedTableClass::IntervalSpeeds)
        && same(&ResultSpeedTableClass::IntervalSpeedDeltas) && same(&ResultSpeedTableClass::OverallSpeeds)
        && same(&ResultSpeedTableClass::IntervalAccelerations) && same(&ResultSpeedTableClass::OverallAccelerations);
}

// Empty when the two verdicts agree or differ only as the known cases allow;
// else what is wrong.
inline QString Explain(const QByteArray &utf8, const Verdict &mine, const Verdict &qt)
{
    if (mine.kind == Verdict::Table && qt.kind == Verdict::Table)
        return SameTable(*mine.table, *qt.table) || (StrictReader(utf8).Read().negativeZero
                                                     && SameTable(*mine.table, *qt.table, true))
                   ? QString()
                   : QStringLiteral("tables differ");
    if (mine.kind == qt.kind && mine.kind == Verdict::OtherType)
        return QString();
    const bool mineNotJson = mine.kind == Verdict::Error && mine.code == VandrelError::JSONError;
    const bool qtNotJson = qt.kind == Verdict::Error && qt.code == VandrelError::JSONError;
    if (mineNotJson && qtNotJson)
        return QString();
    if (mine.kind == Verdict::Error && qt.kind == Verdict::Error && !mineNotJson && !qtNotJson)
        return mine.code == qt.code && mine.message == qt.message
                   ? QString()
                   : QStringLiteral("errors differ: %1 / %2").arg(mine.message, qt.message);
    const Findings f = StrictReader(utf8).Read();
    if (mineNotJson) // Qt took it: one of its leniencies, or a limit
        return !f.strictJson || f.loneSurrogate || f.tooDeep || f.overflow
                   ? QString()
                   : QStringLiteral("refused valid JSON that Qt reads: %1").arg(mine.message);
    if (qtNotJson) // Qt refused it: a number it cannot read, or a limit
        return f.strictJson && (f.underflow || f.tooDeep)
                   ? QString()
                   : QStringLiteral("took text Qt refuses: %1").arg(qt.message);
    return QStringLiteral("verdicts differ: %1 / %2").arg(mine.message, qt.message);
}

} // namespace reference
