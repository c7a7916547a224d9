#include "device/LineFramer.h"

#include "device/Utf8StreamDecoder.h"

#include <exception>

namespace {
constexpr QStringView kDatasetMarker = u"<VDM_JSON";
constexpr QByteArrayView kDatasetMarkerUtf8 = "<VDM_JSON";

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

LineFramer::LineFramer(LineHandler consoleLine, DatasetHandler datasetText, ErrorReport reportError)
    : mConsoleLine(std::move(consoleLine)), mDatasetText(std::move(datasetText)), mReportError(std::move(reportError))
{
}

bool LineFramer::IsDatasetLine(QStringView line)
{
    return line.size() > kDatasetMarker.size() && line.startsWith(kDatasetMarker, Qt::CaseInsensitive);
}

QStringView LineFramer::DatasetText(QStringView line)
{
    const qsizetype close = line.indexOf(u'>');
    return close < 0 ? line : line.sliced(close + 1);
}

// whole: the line as an array of its own when there is one; a dataset line's
// text is then handed over in it.
void LineFramer::HandleLine(QByteArrayView line, QByteArray *whole)
{
    const qsizetype markerSize = kDatasetMarkerUtf8.size();
    if (line.size() >= markerSize && IsAscii(line.first(markerSize))) {
        // The marker's characters are ASCII and each is one byte: then the
        // bytes decide, and a dataset line is never decoded.
        if (line.size() > markerSize && line.first(markerSize).compare(kDatasetMarkerUtf8, Qt::CaseInsensitive) == 0) {
            const qsizetype close = line.indexOf('>');
            if (!whole) {
                mDatasetText((close < 0 ? line : line.sliced(close + 1)).toByteArray());
                return;
            }
            if (close >= 0)
                whole->remove(0, close + 1); // moves the start, copies nothing
            mDatasetText(std::move(*whole));
            return;
        }
        mConsoleLine(Utf8StreamDecoder::FromValid(whole ? QByteArrayView(*whole) : line));
        return;
    }
    // Short, or not ASCII at the start: decided on the text, with the letter
    // case of every script, as a console line always is.
    const QString text = Utf8StreamDecoder::FromValid(whole ? QByteArrayView(*whole) : line);
    if (IsDatasetLine(text))
        mDatasetText(DatasetText(text).toUtf8());
    else
        mConsoleLine(text);
}

void LineFramer::Receive(const QByteArray &utf8)
{
    const QByteArrayView text(utf8);
    std::vector<std::exception_ptr> errors;
    qsizetype start = 0;
    for (qsizetype feed = text.indexOf('\n'); feed >= 0; feed = text.indexOf('\n', start)) {
        const QByteArrayView piece = text.sliced(start, feed - start);
        start = feed + 1;
        try {
            if (mBuffer.isEmpty()) {
                // The whole line is in this read: handed on straight from it.
                HandleLine(piece, nullptr);
            } else {
                // Taken out of the buffer first, so that a long line's memory is
                // released as soon as it has been handled.
                QByteArray line = std::move(mBuffer);
                mBuffer = QByteArray();
                line.append(piece);
                HandleLine(line, &line);
            }
        } catch (...) {
            errors.push_back(std::current_exception());
        }
    }
    if (start == 0 && mBuffer.isEmpty())
        mBuffer = utf8; // shared, not copied
    else
        mBuffer.append(text.sliced(start));
    // Last, with the framer's state complete: a report may run an event loop (a
    // modal box) in which the next reads come in and are framed and reported.
    if (!errors.empty())
        mReportError(std::move(errors));
}
