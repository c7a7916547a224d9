#include "results/CaptureDecoder.h"

#include "log/VandrelError.h"
#include "results/JSONDict.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

const QString kDatasetType = QStringLiteral("DatasetType");
const QString kCaptureType = QStringLiteral("ResultSpeedTable");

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

QJsonObject ParseObject(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        Fail(VandrelError::JSONError, QStringLiteral("the text is not JSON (%1 at offset %2)")
                                          .arg(error.errorString())
                                          .arg(error.offset));
    if (!document.isObject())
        Fail(VandrelError::JSONError, QStringLiteral("the JSON value is not an object"));
    return document.object();
}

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

QString JSONDictClass::DatasetType() const
{
    const auto it = mJSON.constFind(kDatasetType);
    if (it == mJSON.constEnd())
        Fail(VandrelError::KeyNotFound, QStringLiteral("the object has no \"DatasetType\" member"));
    const QJsonValue value = *it;
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
        return QString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        Fail(VandrelError::TypeMismatch, QStringLiteral("\"DatasetType\" is not text"));
    }
}

QVector<double> JSONDictClass::GetDoublesArray(const QString &key) const
{
    const auto it = mJSON.constFind(key);
    if (it == mJSON.constEnd())
        Fail(VandrelError::KeyNotFound, QStringLiteral("the object has no %1 member").arg(Quoted(key)));
    const QJsonValue value = *it;
    if (value.isNull())
        return {};
    if (!value.isArray())
        Fail(VandrelError::TypeMismatch, QStringLiteral("%1 is neither an array nor null").arg(Quoted(key)));

    const QJsonArray array = value.toArray();
    QVector<double> numbers;
    numbers.reserve(array.size());
    qsizetype index = 0;
    for (const auto element : array) {
        if (!element.isDouble())
            Fail(VandrelError::TypeMismatch,
                 QStringLiteral("%1 holds a non-number at index %2").arg(Quoted(key)).arg(index));
        numbers.append(element.toDouble());
        ++index;
    }
    return numbers;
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

CaptureDecodeResult DecodeObject(QJsonObject object)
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

CaptureDecodeResult DecodeCaptureDataset(const QByteArray &utf8Json)
{
    return DecodeObject(ParseObject(utf8Json));
}

CaptureDecodeResult DecodeCaptureDataset(const QString &jsonText)
{
    QJsonObject object;
    {
        // The UTF-8 copy goes before the table is built.
        const QByteArray utf8 = jsonText.toUtf8();
        object = ParseObject(utf8);
    }
    return DecodeObject(std::move(object));
}
