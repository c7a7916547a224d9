#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Splits the text a device sends into lines at line feeds (a carriage return
// stays part of its line) and hands each finished line on: dataset lines
// ("<VDM_JSON" in any letter case, longer than the marker) as the text after
// their first ">", or whole when there is none; every other line as a console
// line. The unfinished tail waits for the next read. Only new text is scanned,
// so a long line costs time in proportion to its length.
class LineFramer
{
public:
    using LineHandler = std::function<void(const QString &)>;
    // The view is valid during the call only: a dataset line can be tens of
    // megabytes, and it is not copied.
    using DatasetHandler = std::function<void(QStringView)>;

    LineFramer(LineHandler consoleLine, DatasetHandler datasetText);

    // Every finished line is handled and the tail kept, whatever a handler
    // throws; the first error is thrown again afterwards.
    void Receive(QStringView text);

    // The line in progress.
    const QString &ReceiveBuffer() const { return mBuffer; }

    static bool IsDatasetLine(QStringView line);
    // The JSON text of a dataset line.
    static QStringView DatasetText(QStringView line);

private:
    void HandleLine(QStringView line, const QString *whole);

    LineHandler mConsoleLine;
    DatasetHandler mDatasetText;
    QString mBuffer;
};
