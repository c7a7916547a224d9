#pragma once

#include "prefs/PrefValue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Typed key/value store of the program's preferences, kept in one text file.
//
// A key must be registered (with a kind code, or with the pickle name of a
// registered class) before Set accepts a value for it; values that do not match
// the registration are refused with a warning. Keys, pickle names and the type
// words of the file compare without regard to letter case.
//
// The file holds one line per stored value:
//     key<QuorPS>value text<QuorPS>type word
// with carriage returns and line feeds written as "<QuorCR>" and "<QuorLF>".
//
// Reading and setting a text preference:
//     QString port = PrefMgr()->GetString(QStringLiteral("PortDeviceName"));
//     PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(port));
//
// Failures: recoverable problems are traced with ShowWarning and leave the store
// as it was; file errors the store cannot work around throw VandrelError.
class PrefManagerClass
{
public:
    // Locates the file (see FindPrefsFile) and reads nothing. The bare file name
    // is first looked up in programFolder; if no file of that name is there, the
    // file lies in preferencesFolder, whether it exists yet or not. An empty
    // preferencesFolder leaves the store without a file. Throws VandrelError
    // (NilObject) when the name cannot name a file in programFolder.
    PrefManagerClass(const QString &fileName, const QString &programFolder,
                     const QString &preferencesFolder);

    // Declares a key: an object registers it under its class's pickle name (the
    // class must be registered first), Nil is refused, any other value is a kind code.
    void RegisterItem(const QString &key, const PrefValue &registration);
    void RegisterItem(const QString &key, PrefValueKind kind);
    // Enters a prototype under its pickle name, replacing an earlier one.
    void RegisterClass(std::shared_ptr<PicklerInterface> prototype);

    // Stores a value that matches the key's registration; never writes the file.
    // A 64-bit integer is narrowed to 32 bits first (saturating at the limits).
    void Set(const QString &key, const PrefValue &value);

    // Typed getters: the getter's default when the key holds no value.
    QString GetString(const QString &key);
    qint64 GetInt(const QString &key);
    double GetDouble(const QString &key);
    bool GetBool(const QString &key);
    PrefColor GetColor(const QString &key); // black by default
    QDateTime GetDate(const QString &key);  // invalid (Nil) by default
    std::shared_ptr<PrefObject> GetObj(const QString &key);

    // Writes every stored value, replacing the file in one step. A named pipe
    // or a device in the file's place (or a file that could not be read) is
    // left alone, with a warning that says so.
    void SaveFile();
    // Reads the file through Set; values the file lacks stay as they are. Only
    // a regular file is read: anything else gets the unreadable-file warning.
    void ReadFile();
    // Moves the file aside to its name + ".bak" in the same folder.
    void DeletePrefsFile();

    // The located file; empty when there is none.
    QString PrefsFile() const { return mPrefsFile.value_or(QString()); }

private:
    friend class PrefManagerTestAccess;

    struct Registration
    {
        bool isPickle = false;
        qint64 kindCode = 0;
        QString pickleName;
    };

    // Keys in the order they were first stored, looked up without regard to case.
    template <typename T>
    class CaseInsensitiveMap
    {
    public:
        T *find(const QString &key);
        // Replaces the value of an existing key (its spelling stays) or appends.
        void insert(const QString &key, T value);
        qsizetype size() const { return mKeys.size(); }
        const QString &keyAt(qsizetype i) const { return mKeys.at(i); }
        const T &valueAt(qsizetype i) const { return mValues.at(i); }

    private:
        QList<QString> mKeys;
        QList<T> mValues;
        QHash<QString, qsizetype> mIndex;
    };

    void FindPrefsFile(const QString &fileName, const QString &programFolder,
                       const QString &preferencesFolder);
    PrefValue GetDictItem(const QString &key);
    PrefValue MakeBaseTypeItem(const QString &key, const QString &valueText);
    void ReadLine(QByteArray line);

    std::optional<QString> mPrefsFile;
    // The file exists but was not read whole: saving would replace what the user had.
    bool mFileUnread = false;
    CaseInsensitiveMap<PrefValue> mPrefsList;
    CaseInsensitiveMap<std::shared_ptr<PicklerInterface>> mClassRegistry;
    CaseInsensitiveMap<Registration> mItemRegistry;
};

// The running application's store (app/AppServices.h). Null until
// CheckFoldersExist creates it, and while no application runs. Use it only on
// the GUI thread.
PrefManagerClass *PrefMgr();
