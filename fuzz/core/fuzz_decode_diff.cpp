// The capture decoder against a second one built on QJsonDocument, on the same
// bytes: where both take a dataset the tables are the same to the bit, and
// where their verdicts differ the text is one of the cases Qt reads
// differently (ReferenceDecode.h). The text path (QString) and the decode in
// an array handed over (as a link delivers a line) must give what the bytes give.
#include "core/results/ReferenceDecode.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool SameVerdict(const reference::Verdict &a, const reference::Verdict &b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == reference::Verdict::Table)
        return reference::SameTable(*a.table, *b.table);
    return a.code == b.code && a.message == b.message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const reference::Verdict mine = reference::Decoder(bytes);
    const reference::Verdict qt = reference::Reference(bytes);
    const QString why = reference::Explain(bytes, mine, qt);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        std::abort();
    }
    const reference::Verdict owned = reference::Run([&] { return DecodeCaptureDataset(QByteArray(bytes)).table; });
    if (!SameVerdict(mine, owned)) {
        std::fprintf(stderr, "handed-over path differs: %s / %s\n", qPrintable(mine.message), qPrintable(owned.message));
        std::abort();
    }
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes) {
        const reference::Verdict fromText = reference::Run([&] { return DecodeCaptureDataset(text).table; });
        if (!SameVerdict(mine, fromText)) {
            std::fprintf(stderr, "text path differs: %s / %s\n", qPrintable(mine.message), qPrintable(fromText.message));
            std::abort();
        }
    }
    return 0;
}
