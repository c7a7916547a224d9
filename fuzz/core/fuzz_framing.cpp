// What a device sends, through the UTF-8 stream decoder and the line framer as
// the serial link hands it on: any bytes, cut into any pieces, give the same
// console lines, dataset texts and reported failures, in the same order, and
// the same line in progress, as the same bytes in one read. Each piece of
// repaired text is valid UTF-8, as the framer requires.
//
// Input: byte 0 is the number of cuts; two bytes each give their places (taken
// modulo the length of the rest); the rest is what the device sent.
#include "device/LineFramer.h"
#include "device/Utf8StreamDecoder.h"
#include "log/VandrelError.h"
#include "results/CaptureDecoder.h"

#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

QString Message(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VandrelError &e) {
        return QString::number(e.number()) + QStringLiteral("  ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

struct Seen
{
    QStringList console;
    QList<QByteArray> datasets;
    QStringList failures;
    qsizetype reads = 0;
};

// The bytes as the link reads them, piece by piece, into a framer.
Seen Frame(QByteArrayView bytes, const std::vector<qsizetype> &cuts)
{
    Seen seen;
    LineFramer framer(
        [&](const QString &line) {
            seen.console << line;
            // A console that fails on a line: the lines after it go on.
            if (line.startsWith(u'!'))
                throw std::runtime_error("console refused a line");
        },
        [&](QByteArray json) {
            seen.datasets << json;
            DecodeCaptureDataset(std::move(json));
        },
        [&](std::vector<std::exception_ptr> errors) {
            Check(!errors.empty(), "an empty report");
            for (const std::exception_ptr &error : errors)
                seen.failures << Message(error);
        });
    Utf8StreamDecoder decoder;
    qsizetype start = 0;
    for (qsizetype end : cuts) {
        const QByteArray text = decoder.Repair(bytes.sliced(start, end - start).toByteArray());
        Check(QUtf8StringView(text).isValidUtf8(), "repaired text is not valid UTF-8");
        ++seen.reads;
        if (!text.isEmpty())
            framer.Receive(text);
        start = end;
    }
    // The line in progress comes out as every other once its line feed arrives.
    framer.Receive(QByteArray("\n"));
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t cutCount = data[0];
    const std::size_t header = std::min(size, 1 + 2 * cutCount);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + header), qsizetype(size - header));
    std::vector<qsizetype> cuts;
    for (std::size_t i = 1; i + 1 < header; i += 2)
        cuts.push_back(qsizetype((data[i] << 8 | data[i + 1]) % (bytes.size() + 1)));
    cuts.push_back(bytes.size());
    std::sort(cuts.begin(), cuts.end());

    const Seen whole = Frame(bytes, {bytes.size()});
    const Seen pieces = Frame(bytes, cuts);
    Check(pieces.console == whole.console, "console lines differ");
    Check(pieces.datasets == whole.datasets, "dataset texts differ");
    Check(pieces.failures == whole.failures, "reported failures differ");
    return 0;
}
