#pragma once

// Capture datasets shared by the results tests.

#include "log/VandrelError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <initializer_list>

inline QJsonArray Numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

inline QString Json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline const char *const kArrayKeys[] = {"CaptureTime", "OpticalPin", "TimeDelta",
                                         "IntervalSpeed", "IntervalSpeedDelta", "OverallSpeed"};

// Four samples whose accelerations come out as round numbers.
inline QJsonObject WorkedExample()
{
    return QJsonObject{
        {"DatasetType", "ResultSpeedTable"},
        {"CaptureTime", Numbers({0, 1000, 3000, 4000})},
        {"OpticalPin", Numbers({1, 2, 1, 2})},
        {"TimeDelta", Numbers({0, 1000, 2000, 1000})},
        {"IntervalSpeed", Numbers({0, 5, 7, 7.5})},
        {"IntervalSpeedDelta", Numbers({0, 5, 2, 0.5})},
        {"OverallSpeed", Numbers({0, 5, 6, 6.5})},
    };
}

// A capture whose six arrays all have n samples.
inline QJsonObject CaptureOfLength(int n)
{
    QJsonArray values;
    for (int i = 0; i < n; ++i)
        values.append(i * 10);
    QJsonObject object{{"DatasetType", "ResultSpeedTable"}};
    for (const char *key : kArrayKeys)
        object.insert(QLatin1String(key), values);
    return object;
}

inline QJsonObject With(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

inline QJsonObject Without(QJsonObject object, const QString &key)
{
    object.remove(key);
    return object;
}

inline QString KindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "bool";
    case QJsonValue::Double: return "number";
    case QJsonValue::String: return "text";
    case QJsonValue::Array: return "array";
    case QJsonValue::Object: return "object";
    default: return "undefined";
    }
}

struct BadCapture
{
    QString name;
    QString json;
    qint64 code;
    QString messagePart; // the message must contain it
};

// Dataset lines that must be refused with the given error.
inline QVector<BadCapture> BadCaptures()
{
    QVector<BadCapture> cases = {
        {"not JSON", "this is not json", VandrelError::JSONError, "not JSON"},
        {"empty text", "", VandrelError::JSONError, "not JSON"},
        {"cut short", Json(WorkedExample()).chopped(10), VandrelError::JSONError, "not JSON"},
        {"trailing garbage", Json(WorkedExample()) + "x", VandrelError::JSONError, "not JSON"},
        {"array", "[1,2,3]", VandrelError::JSONError, "not an object"},
        {"number too large", Json(WorkedExample()).replace("4000", "4e400"), VandrelError::JSONError,
         "the number 4e400 at offset 28 is beyond the range of a double"},
        {"NaN literal", Json(WorkedExample()).replace("4000", "NaN"), VandrelError::JSONError, "not JSON"},
        {"deeply nested", "{\"DatasetType\":" + QString(100000, '[') + QString(100000, ']') + "}",
         VandrelError::JSONError, "not JSON"},
        {"no DatasetType", Json(Without(WorkedExample(), "DatasetType")), VandrelError::KeyNotFound,
         "\"DatasetType\""},
        {"DatasetType array", Json(With(WorkedExample(), "DatasetType", QJsonArray{"ResultSpeedTable"})),
         VandrelError::TypeMismatch, "\"DatasetType\" is not text"},
        {"DatasetType object", Json(With(WorkedExample(), "DatasetType", QJsonObject{{"a", 1}})),
         VandrelError::TypeMismatch, "\"DatasetType\" is not text"},
        {"all arrays missing", "{\"DatasetType\":\"ResultSpeedTable\"}", VandrelError::KeyNotFound,
         "\"CaptureTime\""},
        {"null CaptureTime", Json(With(WorkedExample(), "CaptureTime", QJsonValue::Null)), VandrelError::OutOfBounds,
         "\"CaptureTime\" has 0 entries"},
        {"null IntervalSpeed", Json(With(WorkedExample(), "IntervalSpeed", QJsonValue::Null)),
         VandrelError::OutOfBounds, "\"IntervalSpeed\" has 0 entries"},
        {"null OverallSpeed", Json(With(WorkedExample(), "OverallSpeed", QJsonValue::Null)),
         VandrelError::OutOfBounds, "\"OverallSpeed\" has 0 entries"},
        {"one sample", Json(CaptureOfLength(1)), VandrelError::OutOfBounds, "\"CaptureTime\" has 1 entry,"},
        {"no samples", Json(CaptureOfLength(0)), VandrelError::OutOfBounds, "\"CaptureTime\" has 0 entries"},
        {"one OverallSpeed", Json(With(CaptureOfLength(1), "CaptureTime", Numbers({0, 1}))),
         VandrelError::OutOfBounds, "\"OverallSpeed\" has 1 entry"},
        {"IntervalSpeed shorter", Json(With(WorkedExample(), "IntervalSpeed", Numbers({0, 5, 7}))),
         VandrelError::OutOfBounds, "\"IntervalSpeed\" has 3 entries, fewer than the 4 of \"CaptureTime\""},
        {"OverallSpeed shorter", Json(With(WorkedExample(), "OverallSpeed", Numbers({0, 5, 6}))),
         VandrelError::OutOfBounds, "\"OverallSpeed\" has 3 entries, fewer than the 4 of \"CaptureTime\""},
        {"both speeds shorter", Json(With(With(WorkedExample(), "OverallSpeed", Numbers({0, 5, 6})), "IntervalSpeed", Numbers({0, 5}))),
         VandrelError::OutOfBounds, "\"IntervalSpeed\" has 2 entries"},
        {"CaptureTime longer", Json(With(WorkedExample(), "CaptureTime", Numbers({0, 1000, 3000, 4000, 5000}))),
         VandrelError::OutOfBounds, "\"OverallSpeed\" has 4 entries, fewer than the 5 of \"CaptureTime\""},
        {"IntervalSpeed longer", Json(With(WorkedExample(), "IntervalSpeed", Numbers({0, 5, 7, 7.5, 8}))),
         VandrelError::OutOfBounds, "\"IntervalSpeed\" has 5 entries, more than the 4 of \"CaptureTime\""},
        {"CaptureTime shorter", Json(With(WorkedExample(), "CaptureTime", Numbers({0, 1000, 3000}))),
         VandrelError::OutOfBounds, "\"IntervalSpeed\" has 4 entries, more than the 3 of \"CaptureTime\""},
    };
    // Every array member missing or of the wrong kind, and every kind of non-number element.
    for (const char *keyText : kArrayKeys) {
        const QString key = QLatin1String(keyText);
        const QString quoted = '"' + key + '"';
        cases.append({key + " missing", Json(Without(WorkedExample(), key)), VandrelError::KeyNotFound, quoted});
        const QJsonValue wrongKinds[] = {QJsonValue("1, 2, 3"), QJsonValue(7), QJsonValue(true),
                                         QJsonValue(QJsonObject{{"0", 1}})};
        for (const QJsonValue &wrong : wrongKinds)
            cases.append({key + " as " + KindName(wrong), Json(With(WorkedExample(), key, wrong)),
                          VandrelError::TypeMismatch, quoted + " is neither an array nor null"});
        const QJsonValue elements[] = {QJsonValue("5"), QJsonValue(false), QJsonValue(QJsonValue::Null),
                                       QJsonValue(QJsonArray{5}), QJsonValue(QJsonObject{{"v", 5}})};
        for (const QJsonValue &element : elements)
            cases.append({key + " holding " + KindName(element),
                          Json(With(WorkedExample(), key, QJsonArray{0, 1, element, 3})), VandrelError::TypeMismatch,
                          quoted + " holds a non-number at index 2"});
    }
    return cases;
}
