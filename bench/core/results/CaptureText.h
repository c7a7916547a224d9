#pragma once

// A capture as a device sends it: n samples of increasing capture times in
// microseconds, pins 1 and 2, and speeds with three decimals.

#include <QByteArray>
#include <QString>

#include <cmath>

// 0 to 96, spread over the samples; in 64 bits, since i * 7919 passes the
// int range beyond 271,181 samples.
inline qint64 Jitter(int i)
{
    return qint64(i) * 7919 % 97;
}

// Appends ,"key":[value(0),...,value(n - 1)] to a dataset being written.
template <typename Value>
inline void AppendSeries(QByteArray &json, const char *key, int n, Value value)
{
    json += ",\"";
    json += key;
    json += "\":[";
    for (int i = 0; i < n; ++i) {
        if (i)
            json += ',';
        json += value(i);
    }
    json += ']';
}

inline QByteArray CaptureJsonUtf8(int n)
{
    QByteArray json;
    json.reserve(qsizetype(n) * 60 + 256);
    json += "{\"DatasetType\":\"ResultSpeedTable\"";
    const auto series = [&](const char *key, auto value) { AppendSeries(json, key, n, value); };
    series("CaptureTime", [](int i) { return QByteArray::number(qint64(1000000) + qint64(i) * 1234 + Jitter(i)); });
    series("OpticalPin", [](int i) { return QByteArray::number(i % 2 + 1); });
    series("TimeDelta", [](int i) { return QByteArray::number(1234 + Jitter(i) - 48); });
    series("IntervalSpeed", [](int i) { return QByteArray::number(100 + 5 * std::sin(i * 0.01), 'f', 3); });
    series("IntervalSpeedDelta", [](int i) { return QByteArray::number(0.05 * std::cos(i * 0.01), 'f', 3); });
    series("OverallSpeed", [](int i) { return QByteArray::number(100 + 2 * std::sin(i * 0.001), 'f', 3); });
    json += '}';
    return json;
}

inline QString CaptureJson(int n)
{
    return QString::fromLatin1(CaptureJsonUtf8(n));
}
