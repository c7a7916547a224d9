#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// Every failure that no caller catches carries a number and a message up to the
// unhandled-exception report ("Internal Error: " + number + "  " + message).
class VandrelError : public std::exception
{
public:
    // Numbers follow the kinds of failure the program raises.
    enum Code : qint64 {
        General = 1,
        NilObject = 2,        // a required object is absent
        OutOfBounds = 3,      // index past the end of a series
        TypeMismatch = 4,     // a value of the wrong kind
        InvalidArgument = 5,
        IOError = 6,          // file or link input/output
        JSONError = 7,        // text that is not the JSON expected
        KeyNotFound = 8,      // a dictionary key that is missing
        UnsupportedOperation = 9,
        StandardException = 100, // a std::exception from outside the program
    };

    VandrelError(qint64 number, QString message)
        : mNumber(number), mMessage(std::move(message)), mWhat(mMessage.toUtf8()) {}

    qint64 number() const noexcept { return mNumber; }
    const QString &message() const noexcept { return mMessage; }
    const char *what() const noexcept override { return mWhat.constData(); }

private:
    qint64 mNumber;
    QString mMessage;
    QByteArray mWhat;
};
