#include "results/CaptureDecoder.h"

#include "log/VandrelError.h"
#include "results/JSONDict.h"

#include <QStringEncoder>

#include <simdjson.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <locale.h>
#include <stdlib.h>

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;

const QString kDatasetType = QStringLiteral("DatasetType");
const QString kCaptureType = QStringLiteral("ResultSpeedTable");

// As deep as Qt's reader went: a limit keeps the walk's recursion bounded.
constexpr int kMaxDepth = 1024;

[[noreturn]] void Fail(VandrelError::Code code, const QString &message)
{
    throw VandrelError(code, QStringLiteral("Capture dataset: ") + message);
}

QString Quoted(const QString &key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}

QString Entries(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

// The text with the zeroed tail simdjson reads past its end.
class PaddedUtf8
{
public:
    explicit PaddedUtf8(QByteArrayView utf8) : PaddedUtf8(size_t(utf8.size()))
    {
        std::memcpy(mData.get(), utf8.data(), size_t(utf8.size()));
        Finish(size_t(utf8.size()));
    }

    // Encodes straight into the buffer: no intermediate QByteArray. A lone
    // surrogate becomes U+FFFD, as in QString::toUtf8.
    explicit PaddedUtf8(QStringView text)
        : PaddedUtf8(size_t(QStringEncoder(QStringConverter::Utf8).requiredSpace(text.size())))
    {
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const char *end = encoder.appendToBuffer(mData.get(), text);
        const size_t size = size_t(end - mData.get());
        // The room asked for is three bytes a character; give back what ASCII
        // did not use (a large block shrinks in place).
        if (size < mCapacity / 2) {
            if (void *smaller = std::realloc(mData.get(), size + simdjson::SIMDJSON_PADDING)) {
                mData.release();
                mData.reset(static_cast<char *>(smaller));
            }
        }
        Finish(size);
    }

    // Takes the array over and pads it where it is: a long line's array has
    // room to spare at its end, so the text is not copied.
    explicit PaddedUtf8(QByteArray &&utf8) : mOwned(std::move(utf8)), mSize(size_t(mOwned.size()))
    {
        mOwned.resize(mOwned.size() + qsizetype(simdjson::SIMDJSON_PADDING), '\0');
    }

    const char *data() const { return mData ? mData.get() : mOwned.constData(); }
    size_t size() const { return mSize; }
    size_t capacity() const { return mSize + simdjson::SIMDJSON_PADDING; }

private:
    struct Free
    {
        void operator()(char *p) const { std::free(p); }
    };

    explicit PaddedUtf8(size_t room) : mCapacity(room + simdjson::SIMDJSON_PADDING)
    {
        mData.reset(static_cast<char *>(std::malloc(mCapacity)));
        if (!mData)
            throw std::bad_alloc();
    }

    void Finish(size_t size)
    {
        mSize = size;
        std::memset(mData.get() + size, 0, simdjson::SIMDJSON_PADDING);
    }

    std::unique_ptr<char, Free> mData;
    QByteArray mOwned;
    size_t mCapacity = 0;
    size_t mSize = 0;
};

// Up to this many characters a number token has at most as many digits,
// which simdjson reads right.
constexpr size_t kShortNumber = 19;

std::string_view Trimmed(std::string_view token)
{
    while (!token.empty() && std::strchr(" \t\r\n", token.back()))
        token.remove_suffix(1);
    return token;
}

// Digits before the exponent.
size_t Digits(std::string_view token)
{
    size_t digits = 0;
    for (const char c : token) {
        if (c == 'e' || c == 'E')
            break;
        digits += c >= '0' && c <= '9';
    }
    return digits;
}

// A JSON number as RFC 8259 writes it; the token may end in white space.
bool IsJsonNumber(std::string_view token)
{
    size_t i = 0;
    const size_t n = token.size();
    const auto digit = [&](size_t at) { return at < n && token[at] >= '0' && token[at] <= '9'; };
    if (i < n && token[i] == '-')
        ++i;
    if (!digit(i))
        return false;
    if (token[i] == '0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < n && token[i] == '.') {
        if (!digit(++i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    for (; i < n; ++i)
        if (token[i] != ' ' && token[i] != '\t' && token[i] != '\n' && token[i] != '\r')
            return false;
    return true;
}

// Walks the whole document once, so that every part of it is checked (On
// Demand checks only what is read) and the object's members are kept.
class Reader
{
public:
    explicit Reader(const PaddedUtf8 &text) : mText(text) {}

    JSONObject Parse()
    {
        // Room for a few levels more than the walk allows, so it stops first.
        Check(mParser.allocate(mText.size(), kMaxDepth + 16));
        Check(mParser.iterate(mText.data(), mText.size(), mText.capacity()).get(mDocument));
        mIterating = true;
        od::json_type type{}; // set by get(); GCC cannot see that Check() throws otherwise
        Check(mDocument.type().get(type));
        if (type != od::json_type::object) {
            CheckRoot(type);
            Fail(VandrelError::JSONError, QStringLiteral("the JSON value is not an object"));
        }
        od::object object;
        Check(mDocument.get_object().get(object));
        JSONObject members;
        for (auto member : object) {
            od::field field;
            Check(std::move(member).get(field));
            std::string_view name;
            Check(field.unescaped_key().get(name));
            QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
            members.Set(std::move(key), Member(field.value()));
        }
        CheckEnd();
        return members;
    }

private:
    // Where the reader stands is where the fault is, except where it says otherwise.
    enum class Where { Reader, End, Unknown };

    [[noreturn]] void NotJson(const QString &what, Where where = Where::Reader)
    {
        const char *at = nullptr;
        if (where == Where::End)
            at = mText.data() + mText.size();
        else if (where == Where::Reader && mIterating && mDocument.current_location().get(at) != simdjson::SUCCESS)
            at = nullptr;
        if (at && at >= mText.data() && at <= mText.data() + mText.size())
            Fail(VandrelError::JSONError, QStringLiteral("the text is not JSON (%1 at offset %2)")
                                              .arg(what)
                                              .arg(qint64(at - mText.data())));
        Fail(VandrelError::JSONError, QStringLiteral("the text is not JSON (%1)").arg(what));
    }

    // simdjson's own messages are sentences of their own; this one stands inside the
    // error box's sentence.
    [[noreturn]] void NotJson(error_code error)
    {
        switch (error) {
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
            // The reader still stands where the unclosed value began.
            NotJson(QStringLiteral("it ends inside an object or array"), Where::End);
        case simdjson::EMPTY:
            NotJson(QStringLiteral("there is no value"), Where::Unknown);
        case simdjson::TAPE_ERROR:
            NotJson(QStringLiteral("a comma, colon, brace or bracket is missing or out of place"));
        case simdjson::DEPTH_ERROR:
            NotJson(QStringLiteral("arrays and objects nested too deep"));
        // The reader has already passed a string it refused.
        case simdjson::STRING_ERROR:
            NotJson(QStringLiteral("a string is not well formed"), Where::Unknown);
        case simdjson::UNCLOSED_STRING:
            NotJson(QStringLiteral("a string is not closed"), Where::Unknown);
        case simdjson::UNESCAPED_CHARS:
            NotJson(QStringLiteral("a string holds a control character that is not escaped"), Where::Unknown);
        case simdjson::UTF8_ERROR:
            NotJson(QStringLiteral("it is not valid UTF-8"), Where::Unknown);
        case simdjson::T_ATOM_ERROR:
        case simdjson::F_ATOM_ERROR:
        case simdjson::N_ATOM_ERROR:
            NotJson(QStringLiteral("invalid literal"));
        case simdjson::NUMBER_ERROR:
            NotJson(QStringLiteral("malformed number"));
        case simdjson::INCORRECT_TYPE:
            NotJson(QStringLiteral("invalid value"));
        case simdjson::TRAILING_CONTENT:
            NotJson(QStringLiteral("more text follows the value"));
        case simdjson::CAPACITY:
            NotJson(QStringLiteral("it is too long"), Where::Unknown);
        default: {
            QString text = QString::fromLatin1(simdjson::error_message(error));
            if (text.endsWith(u'.'))
                text.chop(1);
            if (!text.isEmpty())
                text[0] = text[0].toLower();
            NotJson(text);
        }
        }
    }

    void Check(error_code error)
    {
        if (error != simdjson::SUCCESS)
            NotJson(error);
    }

    [[noreturn]] void BeyondRange(std::string_view token)
    {
        token = Trimmed(token);
        Fail(VandrelError::JSONError, QStringLiteral("the number %1 at offset %2 is beyond the range of a double")
                                          .arg(QString::fromLatin1(token.data(), qsizetype(std::min<size_t>(token.size(), 40))))
                                          .arg(qint64(token.data() - mText.data())));
    }

    // A number token simdjson refused: read by strtod when the token itself is
    // well formed (0e999999999999999999999 is 0), else not JSON.
    double BadNumber(std::string_view token, error_code error)
    {
        if (IsJsonNumber(token))
            return LongNumber(token);
        Check(error);
        NotJson(QStringLiteral("malformed number"));
    }

    // simdjson 3.0.1 reads some numbers of more than 19 digits wrongly
    // (0.12345678901234567890123 gives 4.8e-05) and refuses huge exponents;
    // those go through strtod, which rounds correctly, in the C locale
    // whatever the user's is.
    double LongNumber(std::string_view token)
    {
        if (!IsJsonNumber(token))
            NotJson(QStringLiteral("malformed number"));
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        // The token ends at a structural character, white space or the zeroed
        // padding, so strtod stops where the number does.
        const double number = strtod_l(token.data(), nullptr, cLocale);
        if (std::isinf(number))
            BeyondRange(token);
        return number;
    }

    static std::string_view Token(od::value &value) { return value.raw_json_token(); }
    static std::string_view Token(od::document &document)
    {
        std::string_view token;
        if (document.raw_json_token().get(token) != simdjson::SUCCESS)
            return {};
        return token;
    }

    template <typename V>
    double Number(V &value)
    {
        const std::string_view token = Token(value);
        if (token.size() > kShortNumber && Digits(token) > kShortNumber)
            return LongNumber(token);
        double number;
        const error_code error = value.get_double().get(number);
        if (error != simdjson::SUCCESS)
            return BadNumber(token, error);
        return number;
    }

    JSONValue Member(od::value value)
    {
        JSONValue out;
        od::json_type type;
        Check(value.type().get(type));
        switch (type) {
        case od::json_type::array: {
            out.kind = JSONValue::Kind::Array;
            od::array array;
            Check(value.get_array().get(array));
            Numbers(array, out);
            break;
        }
        case od::json_type::object:
            out.kind = JSONValue::Kind::Object;
            Skip(value, 1);
            break;
        case od::json_type::number:
            out.kind = JSONValue::Kind::Number;
            out.number = Number(value);
            break;
        case od::json_type::string: {
            out.kind = JSONValue::Kind::String;
            std::string_view text;
            Check(value.get_string().get(text));
            out.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
            break;
        }
        case od::json_type::boolean:
            out.kind = JSONValue::Kind::Bool;
            Check(value.get_bool().get(out.boolean));
            break;
        case od::json_type::null:
            out.kind = JSONValue::Kind::Null;
            Null(value);
            break;
        }
        return out;
    }

    // The fast path: every element read as a double into the vector that the
    // table takes over; anything else is noted and checked.
    void Numbers(od::array &array, JSONValue &out)
    {
        // No count first: that is a second pass over the array, and a growing
        // block is moved by the kernel, not copied.
        qsizetype index = 0;
        for (auto element : array) {
            od::value value;
            Check(std::move(element).get(value));
            double number;
            if (value.raw_json_token().size() <= kShortNumber && value.get_double().get(number) == simdjson::SUCCESS) {
                if (out.nonNumberAt < 0)
                    out.numbers.append(number);
            } else {
                od::json_type type;
                Check(value.type().get(type));
                if (type == od::json_type::number) {
                    number = Number(value);
                    if (out.nonNumberAt < 0)
                        out.numbers.append(number);
                } else {
                    if (out.nonNumberAt < 0)
                        out.nonNumberAt = index;
                    Skip(value, 2);
                }
            }
            ++index;
        }
        if (out.nonNumberAt >= 0)
            out.numbers = QVector<double>();
    }

    void Null(od::value &value)
    {
        bool isNull = false;
        Check(value.is_null().get(isNull));
        if (!isNull)
            NotJson(QStringLiteral("invalid literal"));
    }

    // Checks a value that nothing keeps.
    void Skip(od::value &value, int depth)
    {
        od::json_type type;
        Check(value.type().get(type));
        switch (type) {
        case od::json_type::array: {
            Deeper(depth);
            od::array array;
            Check(value.get_array().get(array));
            for (auto element : array) {
                od::value inner;
                Check(std::move(element).get(inner));
                Skip(inner, depth + 1);
            }
            break;
        }
        case od::json_type::object: {
            Deeper(depth);
            od::object object;
            Check(value.get_object().get(object));
            for (auto member : object) {
                od::field field;
                Check(std::move(member).get(field));
                std::string_view name;
                Check(field.unescaped_key().get(name));
                od::value inner = field.value();
                Skip(inner, depth + 1);
            }
            break;
        }
        case od::json_type::number:
            Number(value);
            break;
        case od::json_type::string: {
            std::string_view text;
            Check(value.get_string().get(text));
            break;
        }
        case od::json_type::boolean: {
            bool b;
            Check(value.get_bool().get(b));
            break;
        }
        case od::json_type::null:
            Null(value);
            break;
        }
    }

    void Deeper(int depth)
    {
        if (depth >= kMaxDepth)
            NotJson(QStringLiteral("arrays and objects nested deeper than %1 levels").arg(kMaxDepth));
    }

    // A document that is not an object is still checked whole: text that is
    // not JSON is reported as such first.
    void CheckRoot(od::json_type type)
    {
        switch (type) {
        case od::json_type::array: {
            od::array array;
            Check(mDocument.get_array().get(array));
            for (auto element : array) {
                od::value inner;
                Check(std::move(element).get(inner));
                Skip(inner, 1);
            }
            CheckEnd();
            break;
        }
        case od::json_type::number: {
            Number(mDocument);
            // A long number is not consumed; nothing may follow it.
            const std::string_view token = Token(mDocument);
            if (token.data() + token.size() != mText.data() + mText.size())
                NotJson(simdjson::TRAILING_CONTENT);
            break;
        }
        case od::json_type::string: {
            std::string_view text;
            Check(mDocument.get_string().get(text));
            break;
        }
        case od::json_type::boolean: {
            bool b;
            Check(mDocument.get_bool().get(b));
            break;
        }
        case od::json_type::null: {
            bool isNull = false;
            Check(mDocument.is_null().get(isNull));
            if (!isNull)
                NotJson(QStringLiteral("invalid literal"));
            break;
        }
        case od::json_type::object:
            break;
        }
    }

    void CheckEnd()
    {
        const char *at = nullptr;
        if (mDocument.current_location().get(at) == simdjson::SUCCESS)
            NotJson(simdjson::TRAILING_CONTENT);
    }

    const PaddedUtf8 &mText;
    od::parser mParser;
    od::document mDocument;
    bool mIterating = false;
};

// Speed series are read at index 1 for the base values and then at every index
// of CaptureTime; name the first entry that would be missing.
void CheckSpeedSeries(const ResultSpeedTableClass &t)
{
    const qsizetype n = t.CaptureTimes.size();
    const auto tooFew = [](const char *key, qsizetype count) {
        Fail(VandrelError::OutOfBounds, QStringLiteral("%1 has %2, a capture needs at least 2")
                                            .arg(Quoted(QLatin1String(key)), Entries(count)));
    };
    if (n < 2)
        tooFew("CaptureTime", n);
    if (t.OverallSpeeds.size() < 2)
        tooFew("OverallSpeed", t.OverallSpeeds.size());
    if (t.IntervalSpeeds.size() < 2)
        tooFew("IntervalSpeed", t.IntervalSpeeds.size());

    const auto shorter = [n](const char *key, qsizetype count) {
        Fail(VandrelError::OutOfBounds,
             QStringLiteral("%1 has %2, fewer than the %3 of \"CaptureTime\" (no entry %4)")
                 .arg(Quoted(QLatin1String(key)), Entries(count))
                 .arg(n)
                 .arg(count));
    };
    // Overall speed is read before interval speed at each sample.
    const qsizetype os = t.OverallSpeeds.size(), is = t.IntervalSpeeds.size();
    if (os < n && os <= is)
        shorter("OverallSpeed", os);
    if (is < n)
        shorter("IntervalSpeed", is);
}

} // namespace

JSONObject ParseJSONObject(QStringView jsonText)
{
    const PaddedUtf8 text(jsonText);
    return Reader(text).Parse();
}

JSONObject ParseJSONObject(QByteArrayView utf8Json)
{
    const PaddedUtf8 text(utf8Json);
    return Reader(text).Parse();
}

JSONObject ParseJSONObject(QByteArray &&utf8Json)
{
    const PaddedUtf8 text(std::move(utf8Json));
    return Reader(text).Parse();
}

QString JSONDictClass::DatasetType() const
{
    const JSONValue *value = mJSON.Find(kDatasetType);
    if (!value)
        Fail(VandrelError::KeyNotFound, QStringLiteral("the object has no \"DatasetType\" member"));
    switch (value->kind) {
    case JSONValue::Kind::String:
        return value->text;
    case JSONValue::Kind::Null:
        return QString();
    case JSONValue::Kind::Bool:
        return value->boolean ? QStringLiteral("true") : QStringLiteral("false");
    case JSONValue::Kind::Number:
        return QString::number(value->number, 'g', 17);
    default:
        Fail(VandrelError::TypeMismatch, QStringLiteral("\"DatasetType\" is not text"));
    }
}

QVector<double> JSONDictClass::GetDoublesArray(const QString &key) const
{
    const JSONValue *value = mJSON.Find(key);
    if (!value)
        Fail(VandrelError::KeyNotFound, QStringLiteral("the object has no %1 member").arg(Quoted(key)));
    if (value->kind == JSONValue::Kind::Null)
        return {};
    if (value->kind != JSONValue::Kind::Array)
        Fail(VandrelError::TypeMismatch, QStringLiteral("%1 is neither an array nor null").arg(Quoted(key)));
    if (value->nonNumberAt >= 0)
        Fail(VandrelError::TypeMismatch,
             QStringLiteral("%1 holds a non-number at index %2").arg(Quoted(key)).arg(value->nonNumberAt));
    return value->numbers;
}

void DeriveAccelerations(ResultSpeedTableClass &t)
{
    CheckSpeedSeries(t);
    const QVector<double> &ct = t.CaptureTimes;
    const QVector<double> &is = t.IntervalSpeeds;
    const QVector<double> &os = t.OverallSpeeds;
    const qsizetype n = ct.size();

    double previousTime = ct[0];
    const double baseTime = ct[1];
    const double baseOverallSpeed = os[1];
    double previousIntervalSpeed = is[1];

    QVector<double> overallAcc, intervalAcc;
    overallAcc.reserve(n);
    intervalAcc.reserve(n);
    overallAcc.append(0.0);
    intervalAcc.append(0.0);
    for (qsizetype j = 1; j < n; ++j) {
        const double time = ct[j];
        // Multiplied by 1e-7, never divided by 1e7: the results differ in the last bit.
        double overall = (os[j] - baseOverallSpeed) / ((time - baseTime) * 1e-7);
        double interval = (is[j] - previousIntervalSpeed) / ((time - previousTime) * 1e-7);
        if (!std::isfinite(overall))
            overall = 0.0;
        if (!std::isfinite(interval))
            interval = 0.0;
        overallAcc.append(overall);
        intervalAcc.append(interval);
        previousTime = time;
        previousIntervalSpeed = is[j];
    }
    t.OverallAccelerations = std::move(overallAcc);
    t.IntervalAccelerations = std::move(intervalAcc);
}

namespace {

CaptureDecodeResult DecodeObject(JSONObject object)
{
    const JSONDictClass dict(std::move(object));
    if (dict.DatasetType().compare(kCaptureType, Qt::CaseInsensitive) != 0)
        return {};

    auto table = std::make_shared<ResultSpeedTableClass>();
    table->CaptureTimes = dict.GetDoublesArray(QStringLiteral("CaptureTime"));
    table->OpticalPins = dict.GetDoublesArray(QStringLiteral("OpticalPin"));
    table->TimeDeltas = dict.GetDoublesArray(QStringLiteral("TimeDelta"));
    table->IntervalSpeeds = dict.GetDoublesArray(QStringLiteral("IntervalSpeed"));
    table->IntervalSpeedDeltas = dict.GetDoublesArray(QStringLiteral("IntervalSpeedDelta"));
    table->OverallSpeeds = dict.GetDoublesArray(QStringLiteral("OverallSpeed"));
    DeriveAccelerations(*table);

    // The list has a row per interval speed and reads the accelerations at each
    // of them; a longer series would leave it half filled.
    if (table->IntervalSpeeds.size() > table->CaptureTimes.size())
        Fail(VandrelError::OutOfBounds, QStringLiteral("\"IntervalSpeed\" has %1, more than the %2 of \"CaptureTime\"")
                                            .arg(Entries(table->IntervalSpeeds.size()))
                                            .arg(table->CaptureTimes.size()));
    return {std::move(table)};
}

} // namespace

CaptureDecodeResult DecodeCaptureDataset(QByteArrayView utf8Json)
{
    return DecodeObject(ParseJSONObject(utf8Json));
}

CaptureDecodeResult DecodeCaptureDataset(QByteArray &&utf8Json)
{
    // The text is gone with the parser, before the accelerations are derived.
    return DecodeObject(ParseJSONObject(std::move(utf8Json)));
}

CaptureDecodeResult DecodeCaptureDataset(QStringView jsonText)
{
    // The UTF-8 copy and the parser are gone before the accelerations are derived.
    return DecodeObject(ParseJSONObject(jsonText));
}
