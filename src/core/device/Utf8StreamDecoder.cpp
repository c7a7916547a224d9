#include "device/Utf8StreamDecoder.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The allowed range of the second byte after a lead byte, and the sequence
// length; length 0: not a lead byte.
struct Lead
{
    int length;
    unsigned char low;
    unsigned char high;
};

constexpr Lead LeadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Valid UTF-8 to text. QString::fromUtf8 drops a byte-order mark at the start
// of what it is given: here that mark is text like any other.
void AppendValid(QString &out, const char *data, qsizetype size)
{
    while (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        out.append(QChar(0xFEFF));
        data += 3;
        size -= 3;
    }
    if (size > 0)
        out.append(QString::fromUtf8(data, size));
}

} // namespace

QString Utf8StreamDecoder::Decode(QByteArrayView bytes)
{
    if (mHeldSize == 0)
        return DecodeWhole(bytes);
    // The held bytes are the valid start of a character; decoded together with
    // the new piece they give what one piece would have given.
    QByteArray joined;
    joined.reserve(mHeldSize + bytes.size());
    joined.append(mHeld, mHeldSize);
    joined.append(bytes);
    mHeldSize = 0;
    return DecodeWhole(joined);
}

QString Utf8StreamDecoder::DecodeWhole(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    QString out;
    qsizetype runStart = 0; // start of the valid text not yet appended
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII eight bytes at a time: the usual case for a device console.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char b = data[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const Lead lead = LeadOf(b);
        qsizetype have = 1; // bytes of the sequence that are valid so far
        if (lead.length > 0) {
            while (have < lead.length && i + have < size) {
                const unsigned char c = data[i + have];
                const bool fits = have == 1 ? (c >= lead.low && c <= lead.high) : IsContinuation(c);
                if (!fits)
                    break;
                ++have;
            }
            if (have == lead.length) {
                i += have;
                continue;
            }
            if (i + have == size) {
                // Cut off by the end of the piece: the rest comes with the next.
                AppendValid(out, bytes.data() + runStart, i - runStart);
                std::memcpy(mHeld, data + i, size_t(have));
                mHeldSize = int(have);
                return out;
            }
        }
        // An ill-formed sequence: one replacement for its maximal valid start.
        AppendValid(out, bytes.data() + runStart, i - runStart);
        out.append(QChar(kReplacement));
        i += have;
        runStart = i;
    }
    AppendValid(out, bytes.data() + runStart, size - runStart);
    return out;
}
