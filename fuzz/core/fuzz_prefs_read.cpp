// Reads arbitrary bytes as a preferences file, writes what was read and reads
// that again: nothing may crash, and the second reading must give the same values.
#include "prefs/PrefManager.h"
#include "common/PrefsPointPref.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Both stores read this name from the config folder, where each input's bytes are written.
const QString FileName = QStringLiteral("Vandrel Preferences");

// The store syncs every save to disk; a memory file system keeps the runs fast.
QString TempRoot()
{
    // /dev/shm where it exists, the system temporary folder otherwise.
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

struct Folders
{
    // Separate folders for the store's program and config locations.
    QTemporaryDir program{TempRoot() + QStringLiteral("/fuzzprefs-XXXXXX")};
    QTemporaryDir config{TempRoot() + QStringLiteral("/fuzzprefs-XXXXXX")};
};

Folders &folders()
{
    // Made once per fuzzing process and reused by every input, so each input overwrites the same
    // file.
    static Folders f;
    return f;
}

// The names NewStore registers, read in this order by Snapshot.
const char *const Keys[] = {"Name", "Count", "Ratio", "When", "Flag", "Tint", "Thing", "Nothing", "Wide", "Where", "Odd"};

std::unique_ptr<PrefManagerClass> NewStore()
{
    // Both readings build a fresh store registered the same way, so they differ only in what the
    // file holds.
    auto store = std::make_unique<PrefManagerClass>(FileName, folders().program.path(), folders().config.path());
    store->RegisterClass(std::make_shared<PointPref>());
    store->RegisterItem(QStringLiteral("Name"), PrefValueKind::Text);
    store->RegisterItem(QStringLiteral("Count"), PrefValueKind::Int32);
    store->RegisterItem(QStringLiteral("Ratio"), PrefValueKind::Double);
    store->RegisterItem(QStringLiteral("When"), PrefValueKind::Date);
    store->RegisterItem(QStringLiteral("Flag"), PrefValueKind::Boolean);
    store->RegisterItem(QStringLiteral("Tint"), PrefValueKind::Color);
    store->RegisterItem(QStringLiteral("Thing"), PrefValueKind::Object);
    store->RegisterItem(QStringLiteral("Nothing"), PrefValueKind::Nil);
    store->RegisterItem(QStringLiteral("Wide"), PrefValueKind::Int64);
    // Where and Odd are registered with a default value rather than only a kind.
    store->RegisterItem(QStringLiteral("Where"), PrefValue::fromObject(std::make_shared<PointPref>()));
    store->RegisterItem(QStringLiteral("Odd"), PrefValue::fromInt32(42));
    store->Set(QStringLiteral("Name"), PrefValue(QStringLiteral("default")));
    store->Set(QStringLiteral("Count"), PrefValue::fromInt32(1));
    return store;
}

// Every value as text: the kind code, then its text form.
QStringList Snapshot(PrefManagerClass &store)
{
    QStringList out;
    for (const char *key : Keys) {
        const QString k = QString::fromLatin1(key);
        out << k + QLatin1Char('=') + store.GetString(k);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input's bytes replace the previous input's file, truncated first.
    const QString path = QDir(folders().config.path()).filePath(FileName);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    auto first = NewStore();
    first->ReadFile();
    const QStringList read = Snapshot(*first);
    // The save replaces the input bytes at the same path, so the second store reads what the first
    // one wrote.
    first->SaveFile();

    auto second = NewStore();
    second->ReadFile();
    // Any value that reads back differently aborts.
    if (Snapshot(*second) != read)
        std::abort();
    return 0;
}
