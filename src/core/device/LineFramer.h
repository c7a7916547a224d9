#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <exception>
#include <functional>
#include <vector>

// Splits the text a device sends into lines at line feeds (a carriage return
// stays part of its line) and hands each finished line on: dataset lines
// ("<VDM_JSON" in any letter case, longer than the marker) as the text after
// their first ">", or whole when there is none; every other line as a console
// line. The unfinished tail waits for the next read. Only new text is scanned,
// so a long line costs time in proportion to its length.
//
// Text is kept as UTF-8, as it comes from the link: a dataset line (tens of
// megabytes for a long capture) never exists as UTF-16, and a line gathered
// over several reads is handed on as it is, not copied.
class LineFramer
{
public:
    using LineHandler = std::function<void(const QString &)>;
    using DatasetHandler = std::function<void(QByteArray utf8Json)>;
    // Takes what the line handlers of one read threw, in the order of the lines;
    // never empty. Must not throw itself.
    using ErrorReport = std::function<void(std::vector<std::exception_ptr> errors)>;

    LineFramer(LineHandler consoleLine, DatasetHandler datasetText, ErrorReport reportError);

    // Valid UTF-8 of whole characters, as SerialLink::ReadAllUtf8 gives it.
    // Every finished line is handled and the tail kept, whatever a handler
    // throws; then the read's errors go to the report together, as one burst.
    void Receive(const QByteArray &utf8);

    static bool IsDatasetLine(QStringView line);
    // The JSON text of a dataset line.
    static QStringView DatasetText(QStringView line);

private:
    void HandleLine(QByteArrayView line, QByteArray *whole);

    LineHandler mConsoleLine;
    DatasetHandler mDatasetText;
    ErrorReport mReportError;
    QByteArray mBuffer;
};
