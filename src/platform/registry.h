#pragma once
// The registry stand-in: two hives (machine and user), each a tree of keys with
// typed values kept in a text file. Key and value names are matched without
// regard to case and keep the case they were created with, so a name spelt in
// another case still finds its value.
// Every write goes to the file at once; a file changed behind our back is re-read.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace bv {

enum class RegistryHive { Machine, User };

enum class RegistryType { None, String, Integer, Binary, Float };

class RegistryStore;

// A cursor on one hive, like the class library's registry object: open a key,
// read and write its values, enumerate, delete. Cheap to create; thread-safe per store.
class Registry {
public:
    explicit Registry(RegistryHive hive = RegistryHive::Machine);
    ~Registry();

    // The file behind a hive: the machine hive in the program folder, the user
    // hive under BRENVAULT_HOME when set, else in the user's config folder.
    static QString HiveFile(RegistryHive hive);

    // A path starting with '\' (or any path while no key is open) is from the root;
    // otherwise it is below the open key. Returns false when absent and not created.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }
    void CloseKey();
    QString CurrentPath() const { return current_; }

    bool KeyExists(const QString& key) const;
    bool CreateKey(const QString& key);
    bool DeleteKey(const QString& key); // with everything below it
    QStringList GetKeyNames() const;    // subkeys of the open key

    bool ValueExists(const QString& name) const;
    RegistryType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    bool DeleteValue(const QString& name);

    // Typed reads of the open key; the default when the value is absent or unreadable as that type.
    QString ReadString(const QString& name, const QString& def = {}) const;
    qint32 ReadInteger(const QString& name, qint32 def = 0) const;
    bool ReadBool(const QString& name, bool def = false) const;
    double ReadFloat(const QString& name, double def = 0.0) const;
    QByteArray ReadBinary(const QString& name, const QByteArray& def = {}) const;
    QDateTime ReadDateTime(const QString& name, const QDateTime& def = {}) const;

    // Writes create the open key if it was removed meanwhile. They return false only when the file cannot be written.
    bool WriteString(const QString& name, const QString& value);
    bool WriteInteger(const QString& name, qint32 value);
    bool WriteBool(const QString& name, bool value);
    bool WriteFloat(const QString& name, double value);
    bool WriteBinary(const QString& name, const QByteArray& value);
    bool WriteDateTime(const QString& name, const QDateTime& value);

private:
    QString Resolve(const QString& key) const;
    bool Write(const QString& name, RegistryType type, const QByteArray& data);

    RegistryHive hive_;
    std::shared_ptr<RegistryStore> store_;
    QString current_; // normalised path of the open key, empty = root
    bool open_ = false;
};

} // namespace bv
