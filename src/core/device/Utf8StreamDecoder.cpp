#include "device/Utf8StreamDecoder.h"

#include <QByteArray>

#include <cstring>

namespace {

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

namespace {

struct BytesSink
{
    const QByteArray *source = nullptr; // shared instead of copied when all of it is valid
    QByteArray out;
    void Valid(const char *data, qsizetype size)
    {
        if (size == 0)
            return;
        if (out.isEmpty() && source && data == source->constData() && size == source->size())
            out = *source;
        else
            out.append(data, size);
    }
    void Replacement() { out.append("\xEF\xBF\xBD", 3); }
};

} // namespace

QString Utf8StreamDecoder::FromValid(QByteArrayView utf8)
{
    QString out;
    AppendValid(out, utf8.data(), utf8.size());
    return out;
}

QByteArray Utf8StreamDecoder::Repair(const QByteArray &bytes)
{
    BytesSink sink;
    if (mHeldSize == 0) {
        sink.source = &bytes;
        Walk(bytes, sink);
    } else {
        Walk(TakeHeldWith(bytes), sink);
    }
    return sink.out;
}

// The held bytes are the valid start of a character; decoded together with the
// new piece they give what one piece would have given.
QByteArray Utf8StreamDecoder::TakeHeldWith(QByteArrayView bytes)
{
    QByteArray joined;
    joined.reserve(mHeldSize + bytes.size());
    joined.append(mHeld, mHeldSize);
    joined.append(bytes);
    mHeldSize = 0;
    return joined;
}

template <typename Sink>
void Utf8StreamDecoder::Walk(QByteArrayView bytes, Sink &out)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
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
                out.Valid(bytes.data() + runStart, i - runStart);
                std::memcpy(mHeld, data + i, size_t(have));
                mHeldSize = int(have);
                return;
            }
        }
        // An ill-formed sequence: one replacement for its maximal valid start.
        out.Valid(bytes.data() + runStart, i - runStart);
        out.Replacement();
        i += have;
        runStart = i;
    }
    out.Valid(bytes.data() + runStart, size - runStart);
}
