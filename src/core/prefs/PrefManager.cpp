/*
 * Keeps named preference values under case-insensitive keys and saves them to a text file, one
 * entry per line: key, value text and type word joined by FieldSeparator. Each key must first be
 * registered, either with a plain value kind or with the name of a pickling class given to
 * RegisterClass, and Set refuses values that do not match. Register classes, then items, and only
 * then call ReadFile, because ReadLine sends every parsed line through Set. The constructor picks
 * the file. ReadFile marks the store unread until it finishes, SaveFile refuses to replace a file
 * that could not be read, and SaveFile writes through QSaveFile.
 */
#include "prefs/PrefManager.h"

#include "files/CheckedSaveFile.h"
#include "files/FileKind.h"
#include "text/LineEnding.h"
#include "log/Trace.h"
#include "log/VandrelError.h"
#include "log/Warnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

constexpr quint64 TraceMask = 0xFFFF;

// Separates the three fields of a line; CRToken and LFToken stand for line breaks inside a value,
// so every entry stays on one physical line.
const QByteArray FieldSeparator = QByteArrayLiteral("<QuorPS>");
const QByteArray CRToken = QByteArrayLiteral("<QuorCR>");
const QByteArray LFToken = QByteArrayLiteral("<QuorLF>");
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
// Type word of an entry whose value is nil; matched without regard to case when read.
const QString NilTypeWord = QStringLiteral("NILObject");

// The file holds a device key: only its owner may read it.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString Folded(const QString &key)
{
    // Case folding makes "Width" and "WIDTH" the same key everywhere in the store.
    return key.toCaseFolded();
}

bool SameName(const QString &a, const QString &b)
{
    return Folded(a) == Folded(b);
}

// A bare file name: no folder part, nothing that leaves the folder.
bool IsBareFileName(const QString &name)
{
    // Rejects empty names, dot and dot-dot, either slash and NUL, so the name cannot point outside
    // the folder it is joined to.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

} // namespace

template <typename T>
T *PrefManagerClass::CaseInsensitiveMap<T>::find(const QString &key)
{
    const auto it = mIndex.constFind(Folded(key));
    return it == mIndex.cend() ? nullptr : &mValues[*it];
}

template <typename T>
void PrefManagerClass::CaseInsensitiveMap<T>::insert(const QString &key, T value)
{
    const QString folded = Folded(key);
    const auto it = mIndex.constFind(folded);
    if (it != mIndex.cend()) {
        mValues[*it] = std::move(value);
        return;
    }
    // A new key's index is the current length, so keys and values stay parallel, in first-insert
    // order and with the first spelling; replacing a value keeps its place.
    mIndex.insert(folded, mKeys.size());
    mKeys.append(key);
    mValues.append(std::move(value));
}

PrefManagerClass::PrefManagerClass(const QString &fileName, const QString &programFolder,
                                   const QString &preferencesFolder)
{
    FindPrefsFile(fileName, programFolder, preferencesFolder);
}

void PrefManagerClass::FindPrefsFile(const QString &fileName, const QString &programFolder,
                                     const QString &preferencesFolder)
{
    // The bare name is looked up beside the program, never in the working
    // folder, where anybody could leave a file of that name.
    if (!IsBareFileName(fileName) || programFolder.isEmpty())
        throw VandrelError(VandrelError::NilObject,
                           QStringLiteral("PrefManager: no file reference for \"%1\"").arg(fileName));
    const QString besideProgram = QDir(programFolder).filePath(fileName);
    // A file beside the program wins over the preferences folder; the preferences path is taken
    // whether or not a file exists there yet.
    if (QFileInfo(besideProgram).isFile()) {
        mPrefsFile = besideProgram;
        return;
    }
    // With neither a file beside the program nor a preferences folder, mPrefsFile stays unset:
    // ReadFile then throws and SaveFile warns.
    if (!preferencesFolder.isEmpty())
        mPrefsFile = QDir(preferencesFolder).filePath(fileName);
}

void PrefManagerClass::RegisterItem(const QString &key, const PrefValue &registration)
{
    if (registration.isObject()) {
        // An object registration names its class, which RegisterClass must already know, so
        // classes are registered before their items.
        auto pickler = std::dynamic_pointer_cast<PicklerInterface>(registration.objectValue());
        if (!pickler)
            throw VandrelError(VandrelError::TypeMismatch,
                               QStringLiteral("RegisterItem: %1 is registered with an object that cannot be pickled").arg(key));
        const QString name = pickler->GetPickleName();
        if (!mClassRegistry.find(name)) {
            ShowWarning(QStringLiteral("RegisterItem: Attempt to register an item of an unknown class"));
            return;
        }
        mItemRegistry.insert(key, Registration{true, 0, name});
        return;
    }
    if (registration.isNil()) {
        ShowWarning(QStringLiteral("RegisterItem: Bad parameters"));
        return;
    }
    // The registration's integer is stored as the key's kind code; a value that is not an integer
    // gives 0.
    mItemRegistry.insert(key, Registration{false, registration.toInt64().value_or(0), QString()});
}

void PrefManagerClass::RegisterItem(const QString &key, PrefValueKind kind)
{
    RegisterItem(key, PrefValue::fromInt32(static_cast<int>(kind)));
}

void PrefManagerClass::RegisterClass(std::shared_ptr<PicklerInterface> prototype)
{
    if (!prototype)
        throw VandrelError(VandrelError::NilObject, QStringLiteral("RegisterClass: prototype is NIL"));
    const QString name = prototype->GetPickleName();
    // A class with the same folded name replaces the earlier prototype.
    mClassRegistry.insert(name, std::move(prototype));
}

void PrefManagerClass::Set(const QString &key, const PrefValue &value)
{
    PrefValue v = value;
    if (v.kind() == PrefValueKind::Int64) {
        // Out of range saturates rather than wrapping round to the other sign.
        const qint64 wide = v.int64Value();
        // E.g. 5000000000 is kept as the Int32 2147483647, and it is the Int32 kind code that must
        // then match the registration.
        const qint64 narrow = std::clamp<qint64>(wide, std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max());
        v = PrefValue::fromInt32(static_cast<qint32>(narrow));
    }

    const Registration *reg = mItemRegistry.find(key);
    if (!reg) {
        ShowWarning(QStringLiteral("PrefManager: Attempt to Set unregistered item: ") + key);
        return;
    }

    bool accepted = false;
    // A pickled key takes nil, or an object whose pickle name matches the registered class apart
    // from case.
    if (reg->isPickle) {
        if (v.isNil()) {
            accepted = true;
        } else if (auto pickler = std::dynamic_pointer_cast<PicklerInterface>(v.objectValue())) {
            accepted = SameName(pickler->GetPickleName(), reg->pickleName);
        }
    } else {
        accepted = v.kindCode() == reg->kindCode;
    }

    if (!accepted) {
        ShowWarning(QStringLiteral("PrefManager.Set: ") + key + QStringLiteral(" does not match its registered type"));
        return;
    }
    // Replaces any value held under the same folded key.
    mPrefsList.insert(key, std::move(v));
}

PrefValue PrefManagerClass::GetDictItem(const QString &key)
{
    // A missing key gives nil with a warning. The typed getters below turn nil into empty text, 0,
    // false, black or an invalid date, and the non-text ones do the same for values that do not
    // convert.
    if (const PrefValue *v = mPrefsList.find(key))
        return *v;
    ShowWarning(QStringLiteral("PrefManager: Attempt to Get nonexistent item: ") + key);
    return PrefValue();
}

QString PrefManagerClass::GetString(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    return v.isNil() ? QString() : v.toText();
}

qint64 PrefManagerClass::GetInt(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    return v.isNil() ? 0 : v.toInt64().value_or(0);
}

double PrefManagerClass::GetDouble(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    return v.isNil() ? 0.0 : v.toDouble().value_or(0.0);
}

bool PrefManagerClass::GetBool(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    return v.isNil() ? false : v.toBool().value_or(false);
}

PrefColor PrefManagerClass::GetColor(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    return v.isNil() ? PrefColor{0x000000} : v.toColor().value_or(PrefColor{0x000000});
}

QDateTime PrefManagerClass::GetDate(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    return v.isNil() ? QDateTime() : v.toDate().value_or(QDateTime());
}

std::shared_ptr<PrefObject> PrefManagerClass::GetObj(const QString &key)
{
    const PrefValue v = GetDictItem(key);
    if (v.isNil())
        return nullptr;
    if (!v.isObject()) {
        ShowWarning(QStringLiteral("PrefManager.GetObj: ") + key + QStringLiteral(" is not an Object: "));
        return nullptr;
    }
    return v.objectValue();
}

PrefValue PrefManagerClass::MakeBaseTypeItem(const QString &key, const QString &valueText)
{
    const Registration *reg = mItemRegistry.find(key);
    // Unregistered and pickled keys give nil without a warning, so ReadLine skips them.
    if (!reg || reg->isPickle)
        return PrefValue();
    switch (reg->kindCode) {
    // Only these registered kind codes are read back from file text; any other code gives a
    // warning and nil.
    case 2: case 5: case 7: case 8: case 11: case 16:
        break;
    default:
        ShowWarning(QStringLiteral("MakeItem; Unsupported type: ") + QString::number(reg->kindCode));
        return PrefValue();
    }
    if (auto v = PrefValue::fromFileText(int(reg->kindCode), valueText))
        return *v;
    // Text that is no value of the key's kind: keep what the key holds.
    ShowWarning(QStringLiteral("MakeItem; Unreadable value for ") + key + QStringLiteral(": ") + valueText);
    // Nil makes ReadLine leave the key's current value alone.
    return PrefValue();
}

void PrefManagerClass::SaveFile()
{
    LogMsg(QStringLiteral(">PrefManager:SaveFile Start"), TraceMask);
    if (!mPrefsFile) {
        ShowWarning(QStringLiteral("PrefManager: PrefsFile is NIL"));
        LogMsg(QStringLiteral("<PrefManager:SaveFile End"), TraceMask);
        return;
    }

    // A named pipe or a device in the file's place is the user's, not ours to
    // replace with a file.
    if (FileKind::At(*mPrefsFile) == FileKind::Kind::Other) {
        ShowWarning(QStringLiteral("PrefManager: ") + *mPrefsFile
                    + QStringLiteral(" is not a regular file; preferences not saved"));
        LogMsg(QStringLiteral("<PrefManager:SaveFile End"), TraceMask);
        return;
    }

    // Set by a ReadFile that did not finish; saving now would replace the file with only what the
    // store holds.
    if (mFileUnread) {
        ShowWarning(QStringLiteral("PrefManager: not replacing a PrefsFile that could not be read"));
        LogMsg(QStringLiteral("<PrefManager:SaveFile End"), TraceMask);
        return;
    }

    // Written to a temporary file and renamed over the old one, so a crash, a
    // full disk or a kill midway leaves the previous file whole.
    const QString path = *mPrefsFile;
    const QString folder = QFileInfo(path).absolutePath();
    // If the folder cannot be made, the open below fails and the save ends with a warning.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    QSaveFile file(path);
    if (!CheckedSaveFile::Open(file)) {
        ShowWarning(QStringLiteral("PrefManager: Textstream is NIL"));
        LogMsg(QStringLiteral("<PrefManager:SaveFile End"), TraceMask);
        return;
    }
    // Set before any entry is written, and set again on the final path after the commit.
    file.setPermissions(OwnerOnly);
    const auto writeFailed = [&] {
        return VandrelError(VandrelError::IOError,
                            QStringLiteral("PrefManager: cannot write %1: %2").arg(path, file.errorString()));
    };

    const QByteArray separator = FieldSeparator;
    for (qsizetype i = 0; i < mPrefsList.size(); ++i) {
        const QString &key = mPrefsList.keyAt(i);
        const PrefValue &value = mPrefsList.valueAt(i);
        QString valueText;
        QString typeWord;
        // Nil entries get the nil type word and empty value text. Plain values get an empty type
        // word, which tells ReadLine to read them by their registered kind.
        if (value.isNil()) {
            typeWord = NilTypeWord;
        } else if (value.isObject()) {
            auto pickler = std::dynamic_pointer_cast<PicklerInterface>(value.objectValue());
            if (!pickler) {
                ShowWarning(QStringLiteral("PrefManager.SaveFile: ") + key + QStringLiteral(" Object type doesn't support pickling."));
                // An entry that cannot be pickled is left out of the file; the others are still
                // saved.
                continue;
            }
            if (!mClassRegistry.find(pickler->GetPickleName())) {
                ShowWarning(QStringLiteral("PrefManager.SaveFile: ") + key + QStringLiteral(" is not a registered class type."));
                continue;
            }
            valueText = pickler->Pickle();
            typeWord = pickler->GetPickleName();
        } else {
            valueText = value.fileText();
        }

        QByteArray line = key.toUtf8() + separator + valueText.toUtf8() + separator + typeWord.toUtf8();
        // Escaping runs on the joined line, so the key and type word are escaped too: key "Name"
        // with value "a\nb" becomes Name, FieldSeparator, a, LFToken, b, FieldSeparator, then the
        // line ending.
        line.replace('\r', CRToken);
        line.replace('\n', LFToken);
        line += kPlatformLineEnding;
        // A failed write throws before Commit, so QSaveFile drops its temporary file and the old
        // file stays.
        if (!CheckedSaveFile::WriteAll(file, line))
            throw writeFailed();
    }

    if (!CheckedSaveFile::Commit(file))
        throw writeFailed();
    QFile::setPermissions(path, OwnerOnly);
    LogMsg(QStringLiteral("<PrefManager:SaveFile End"), TraceMask);
}

void PrefManagerClass::ReadLine(QByteArray line)
{
    line.replace(CRToken, QByteArrayLiteral("\r"));
    // The tokens are turned back into breaks before splitting, the reverse of SaveFile's order.
    line.replace(LFToken, QByteArrayLiteral("\n"));

    // QString::fromUtf8 would drop a U+FEFF that starts a field: it is text here.
    const auto decode = [](QByteArrayView bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return QString(utf8(bytes));
    };
    QStringList fields;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = line.indexOf(FieldSeparator, from);
        // With no further separator, the rest of the line is the last field; a line with none
        // gives only a key.
        if (at < 0) {
            fields.append(decode(QByteArrayView(line).sliced(from)));
            break;
        }
        fields.append(decode(QByteArrayView(line).sliced(from, at - from)));
        from = at + FieldSeparator.size();
        if (fields.size() == 3)
            break; // later fields are ignored
    }

    const QString key = StringArrayItemOrEmpty(fields, 0).textValue();
    const QString valueText = StringArrayItemOrEmpty(fields, 1).textValue();
    const QString typeWord = StringArrayItemOrEmpty(fields, 2).textValue();

    // A plain entry; nil from MakeBaseTypeItem leaves the stored value as it was.
    if (typeWord.isEmpty()) {
        const PrefValue v = MakeBaseTypeItem(key, valueText);
        if (!v.isNil())
            Set(key, v);
    } else if (SameName(typeWord, NilTypeWord)) {
        Set(key, PrefValue());
    } else if (auto *prototype = mClassRegistry.find(typeWord)) {
        // Holding its own reference keeps the prototype alive through UnPickle even if the
        // registry entry is replaced meanwhile.
        const std::shared_ptr<PicklerInterface> keep = *prototype;
        // Set then checks the unpickled object's class against the key's registration.
        Set(key, keep->UnPickle(valueText));
    } else {
        ShowWarning(QStringLiteral("Read unregistered object from Prefs file: ") + typeWord);
    }
}

void PrefManagerClass::ReadFile()
{
    LogMsg(QStringLiteral(">PrefManager:ReadFile Begin"), TraceMask);
    // Unlike SaveFile, a missing file reference throws here.
    if (!mPrefsFile)
        throw VandrelError(VandrelError::NilObject, QStringLiteral("PrefManager.Read: PrefsFile is NIL"));
    const QString path = *mPrefsFile;
    // A file that does not exist yet is not an error, and mFileUnread is left as it was.
    if (!QFileInfo::exists(path)) {
        LogMsg(QStringLiteral("PrefManager.Read: PrefsFile doesn't exist"), TraceMask);
        LogMsg(QStringLiteral("<PrefMgr.ReadFile End"), TraceMask);
        return;
    }

    QFile file(path);
    // Set before opening, so every early return or throw below keeps SaveFile from replacing the
    // file; it is cleared only after the last line is read.
    mFileUnread = true;
    // Only a regular file: a named pipe would wait for a writer before the
    // window ever shows, and a device such as /dev/zero never ends.
    if (FileKind::OpenRegularForReading(file) != FileKind::ReadOpen::Opened) {
        // A folder, a pipe or a device, or a file we may not read: go on with what the store holds.
        ShowWarning(QStringLiteral("PrefManager.Read: Text Input Streamis NIL"));
        LogMsg(QStringLiteral("<PrefMgr.ReadFile End"), TraceMask);
        return;
    }

    // A byte-order mark that an editor put before the first line is no part of it.
    if (file.peek(3) == Utf8Bom)
        file.skip(3);
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // An empty result with an error set ends the loop, and the check after the loop throws.
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        // Both LF and CRLF line ends are removed.
        if (line.endsWith('\n'))
            line.chop(1);
        // The writer escapes every carriage return, so one at the end is part of the line ending.
        if (line.endsWith('\r'))
            line.chop(1);
        // Entries are applied as they are read, so a later line for the same key wins.
        ReadLine(std::move(line));
    }
    if (file.error() != QFileDevice::NoError)
        throw VandrelError(VandrelError::IOError,
                           QStringLiteral("PrefManager.Read: cannot read %1: %2").arg(path, file.errorString()));
    file.close();
    mFileUnread = false;
    LogMsg(QStringLiteral("<PrefMgr.ReadFile End"), TraceMask);
}

void PrefManagerClass::DeletePrefsFile()
{
    // With no file reference or no file there is nothing to delete, and no warning.
    if (!mPrefsFile || !QFileInfo::exists(*mPrefsFile))
        return;
    const QString path = *mPrefsFile;
    if (!QFileInfo(path).isFile()) {
        // Something else under the file's name is not ours to move.
        ShowWarning(QStringLiteral("Unable to delete old PrefsFile"));
        return;
    }
    const QString backup = path + QStringLiteral(".bak");
    // QFile::rename does not overwrite an existing file, so an old backup is removed first.
    if (QFileInfo::exists(backup))
        QFile::remove(backup);
    // A rename rather than a copy and a delete: the file is never deleted
    // unless its backup is complete, and a failed move leaves it in place.
    if (QFile::rename(path, backup))
        QFile::setPermissions(backup, OwnerOnly);
    // Success is judged by the file being gone, so a failed rename gets the warning.
    if (QFileInfo::exists(path))
        ShowWarning(QStringLiteral("Unable to delete old PrefsFile"));
}
