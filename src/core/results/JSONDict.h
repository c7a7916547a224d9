#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// Read access to one parsed dataset object. Member names match exactly
// (letter case kept); the value of "DatasetType" is compared by the caller.
class JSONDictClass
{
public:
    explicit JSONDictClass(QJsonObject parsed) : mJSON(std::move(parsed)) {}

    const QJsonObject &theJSON() const { return mJSON; }

    // The "DatasetType" member as text; numbers and true/false read as their
    // JSON text and null as empty text.
    // Throws VandrelError KeyNotFound when it is missing and TypeMismatch when
    // it is an array or an object.
    QString DatasetType() const;

    // The numbers of an array member, in order; null gives an empty array.
    // Throws VandrelError KeyNotFound when the member is missing, TypeMismatch
    // when it is neither an array nor null or holds something other than a
    // number (the message names the key and the index).
    QVector<double> GetDoublesArray(const QString &key) const;

private:
    QJsonObject mJSON;
};
