#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>

#include <utility>

// One member value of a dataset object as the decoder keeps it. Arrays keep
// their numbers, read straight from the text into the vector a table takes
// over; what nests deeper is checked while reading and then dropped, so no
// tree of the document outlives the decode.
struct JSONValue
{
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    QString text;              // String
    QVector<double> numbers;   // Array: its elements up to the first that is not a number
    qsizetype nonNumberAt = -1; // Array: index of the first element that is not a number
};

// The members of one parsed JSON object by name. Names compare without regard
// to ASCII letter case ("capturetime" is "CaptureTime"); other letters are not
// folded. Of names that differ only in letter case, as of equal names, the one
// written last keeps its value.
class JSONObject
{
public:
    void Set(QString name, JSONValue value) { mMembers.insert(Folded(std::move(name)), std::move(value)); }
    const JSONValue *Find(const QString &name) const
    {
        const auto it = mMembers.constFind(Folded(name));
        return it == mMembers.constEnd() ? nullptr : &*it;
    }
    qsizetype size() const { return mMembers.size(); }

private:
    static QString Folded(QString name)
    {
        for (QChar &c : name)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return name;
    }

    QHash<QString, JSONValue> mMembers;
};

// Parses the JSON text of a dataset line (strict RFC 8259; numbers become the
// nearest double, underflow to zero included). Throws VandrelError JSONError
// when the text is not JSON, holds a number beyond the range of a double,
// nests deeper than 1024 levels, or is not a JSON object.
JSONObject ParseJSONObject(QStringView jsonText);
JSONObject ParseJSONObject(QByteArrayView utf8Json);
// Parses in the array itself, which it takes over: no copy of the text.
JSONObject ParseJSONObject(QByteArray &&utf8Json);

// Read access to one parsed dataset object. Member names match without regard
// to ASCII letter case (JSONObject); the value of "DatasetType" is compared by
// the caller.
class JSONDictClass
{
public:
    explicit JSONDictClass(JSONObject parsed) : mJSON(std::move(parsed)) {}

    const JSONObject &theJSON() const { return mJSON; }

    // The "DatasetType" member as text; numbers and true/false read as their
    // JSON text and null as empty text.
    // Throws VandrelError KeyNotFound when it is missing and TypeMismatch when
    // it is an array or an object.
    QString DatasetType() const;

    // The numbers of an array member, in order; null gives an empty array.
    // The result shares the parsed numbers: no copy is made.
    // Throws VandrelError KeyNotFound when the member is missing, TypeMismatch
    // when it is neither an array nor null or holds something other than a
    // number (the message names the key and the index).
    QVector<double> GetDoublesArray(const QString &key) const;

private:
    JSONObject mJSON;
};
