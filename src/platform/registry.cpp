#include "platform/registry.h"

#include "platform/log_sink.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>
#include <mutex>
#include <sys/stat.h>

namespace bv {

namespace {

struct RegValue {
    QString name;
    RegistryType type = RegistryType::None;
    QString text;       // String
    qint32 integer = 0; // Integer
    double real = 0.0;  // Float
    QByteArray binary;  // Binary
};

struct RegKey {
    QString name;
    std::map<QString, std::unique_ptr<RegKey>> children; // by folded name
    std::map<QString, RegValue> values;                   // by folded name
    // Lines under this key that are not values we read (comments, damaged or foreign
    // lines), byte for byte: a save writes them back, so nothing in the file is lost.
    std::vector<QByteArray> kept;
};

const QByteArray kHiveHeader = "; Brenvault registry hive";

// What a log line may say of a line that cannot be read: its value name, shortened, or
// only its length; never the value, which may be a password.
QString Described(const QByteArray& raw, bool utf8)
{
    if (!utf8)
        return QStringLiteral("%1 bytes, not UTF-8").arg(raw.size());
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QStringLiteral("%1 characters").arg(line.size());
    QString name = line.left(eq).trimmed();
    if (name.size() > 40)
        name = name.left(40) + QStringLiteral("...");
    return QStringLiteral("value %1, %2 characters").arg(name).arg(line.size());
}

QString Fold(const QString& s) { return s.toCaseFolded(); }

QStringList SplitPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString Escape(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// Reads a quoted string starting at s[pos] == '"'; leaves pos after the closing quote.
bool Unquote(const QString& s, qsizetype& pos, QString& out)
{
    if (pos >= s.size() || s[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    out.clear();
    while (pos < s.size()) {
        const QChar c = s[pos++];
        if (c == QLatin1Char('"'))
            return true;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (pos >= s.size())
            return false;
        const QChar e = s[pos++];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'x': {
            bool ok = false;
            const int code = s.mid(pos, 2).toInt(&ok, 16);
            if (!ok)
                return false;
            out += QChar(code);
            pos += 2;
            break;
        }
        default: out += e;
        }
    }
    return false;
}

struct FileStamp {
    bool exists = false;
    qint64 size = 0, mtimeNs = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<qint64>(st.st_ino)};
}

} // namespace

// One hive file, shared by every Registry cursor on it in this process.
class RegistryStore {
public:
    explicit RegistryStore(QString path) : path_(std::move(path)) {}

    static std::shared_ptr<RegistryStore> ForFile(const QString& path)
    {
        static std::mutex mutex;
        static std::map<QString, std::shared_ptr<RegistryStore>> stores;
        std::lock_guard lock(mutex);
        auto& store = stores[path];
        if (!store)
            store = std::make_shared<RegistryStore>(path);
        return store;
    }

    template <typename Fn>
    auto Read(Fn fn)
    {
        std::lock_guard lock(mutex_);
        Refresh();
        return fn(root_);
    }

    // fn returns true when it changed the tree; the file is then written.
    bool Modify(const std::function<bool(RegKey&)>& fn)
    {
        std::lock_guard lock(mutex_);
        Refresh();
        if (!fn(root_))
            return true;
        return Save();
    }

    static RegKey* Find(RegKey& root, const QString& path)
    {
        RegKey* key = &root;
        for (const QString& part : SplitPath(path)) {
            auto it = key->children.find(Fold(part));
            if (it == key->children.end())
                return nullptr;
            key = it->second.get();
        }
        return key;
    }

    static RegKey* Create(RegKey& root, const QString& path)
    {
        RegKey* key = &root;
        for (const QString& part : SplitPath(path)) {
            auto& child = key->children[Fold(part)];
            if (!child) {
                child = std::make_unique<RegKey>();
                child->name = part;
            }
            key = child.get();
        }
        return key;
    }

private:
    void Refresh()
    {
        const FileStamp stamp = StampOf(path_);
        if (loaded_ && stamp == stamp_)
            return;
        root_ = RegKey{};
        stamp_ = stamp;
        loaded_ = true;
        if (!stamp.exists)
            return;
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) {
            PlatformLog(QStringLiteral("Registry: cannot read %1: %2").arg(path_, file.errorString()));
            return;
        }
        Parse(file.readAll());
    }

    void Parse(const QByteArray& bytes)
    {
        RegKey* key = nullptr;
        int lineNo = 0;
        for (QByteArray raw : bytes.split('\n')) {
            ++lineNo;
            if (raw.endsWith('\r'))
                raw.chop(1);
            const QString decoded = QString::fromUtf8(raw);
            const bool utf8 = decoded.toUtf8() == raw;
            const QString line = decoded.trimmed();
            if (line.isEmpty() || raw == kHiveHeader)
                continue;
            RegKey& holder = key ? *key : root_;
            if (utf8 && line.startsWith(QLatin1Char(';'))) {
                holder.kept.push_back(raw);
                continue;
            }
            if (utf8 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                key = Create(root_, line.mid(1, line.size() - 2));
                continue;
            }
            RegValue value;
            if (!utf8 || !key || !ParseValue(line, value)) {
                holder.kept.push_back(raw);
                // Once per line and content, however often the file is read again.
                if (logged_.insert(raw).second)
                    PlatformLog(QStringLiteral("Registry: %1 line %2 cannot be read, kept as it is (%3)")
                                    .arg(path_)
                                    .arg(lineNo)
                                    .arg(Described(raw, utf8)));
                continue;
            }
            key->values[Fold(value.name)] = value;
        }
    }

    static bool ParseValue(const QString& line, RegValue& value)
    {
        qsizetype pos = 0;
        if (!Unquote(line, pos, value.name) || pos >= line.size() || line[pos] != QLatin1Char('='))
            return false;
        ++pos;
        bool ok = true;
        if (pos < line.size() && line[pos] == QLatin1Char('"')) {
            value.type = RegistryType::String;
            ok = Unquote(line, pos, value.text);
        } else {
            const qsizetype colon = line.indexOf(QLatin1Char(':'), pos);
            const QString type = line.mid(pos, colon - pos);
            const QString data = colon < 0 ? QString() : line.mid(colon + 1);
            if (type == QLatin1String("dword")) {
                value.type = RegistryType::Integer;
                value.integer = static_cast<qint32>(data.toUInt(&ok, 16));
            } else if (type == QLatin1String("hex")) {
                value.type = RegistryType::Binary;
                value.binary = QByteArray::fromHex(data.toLatin1());
            } else if (type == QLatin1String("double")) {
                value.type = RegistryType::Float;
                value.real = data.toDouble(&ok);
            } else {
                ok = false;
            }
        }
        return ok && value.type != RegistryType::None;
    }

    static void Emit(const RegKey& key, const QString& path, QByteArray& out)
    {
        if (!path.isEmpty()) {
            QString text = QLatin1Char('[') + path + QLatin1String("]\n");
            for (const auto& [folded, v] : key.values) {
                text += QLatin1Char('"') + Escape(v.name) + QLatin1String("\"=");
                switch (v.type) {
                case RegistryType::String: text += QLatin1Char('"') + Escape(v.text) + QLatin1Char('"'); break;
                case RegistryType::Integer:
                    text += QStringLiteral("dword:%1").arg(static_cast<quint32>(v.integer), 8, 16, QLatin1Char('0'));
                    break;
                case RegistryType::Binary: text += QLatin1String("hex:") + QString::fromLatin1(v.binary.toHex(',')); break;
                case RegistryType::Float: text += QLatin1String("double:") + QString::number(v.real, 'g', 17); break;
                case RegistryType::None: break;
                }
                text += QLatin1Char('\n');
            }
            out += text.toUtf8();
        }
        for (const QByteArray& raw : key.kept)
            out += raw + '\n';
        if (!path.isEmpty() || !key.kept.empty())
            out += '\n';
        for (const auto& [folded, child] : key.children)
            Emit(*child, path.isEmpty() ? child->name : path + QLatin1Char('\\') + child->name, out);
    }

    bool Save()
    {
        QByteArray text = kHiveHeader + "\n\n";
        Emit(root_, QString(), text);
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QSaveFile file(path_);
        // Values may be passwords: the file is its owner's alone, whatever it was before.
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(text) < 0 ||
            !file.commit()) {
            PlatformLog(QStringLiteral("Registry: cannot write %1: %2").arg(path_, file.errorString()));
            stamp_ = {};
            loaded_ = false; // re-read what is really there next time
            return false;
        }
        stamp_ = StampOf(path_);
        return true;
    }

    QString path_;
    std::mutex mutex_;
    RegKey root_;
    FileStamp stamp_;
    bool loaded_ = false;
    std::set<QByteArray> logged_; // unreadable lines reported already
};

Registry::Registry(RegistryHive hive) : hive_(hive), store_(RegistryStore::ForFile(HiveFile(hive))) {}

Registry::~Registry() = default;

QString Registry::HiveFile(RegistryHive hive)
{
    if (hive == RegistryHive::Machine)
        return ProgramFile(QStringLiteral("registry-machine.reg"));
    const QString home = qEnvironmentVariable("BRENVAULT_HOME");
    if (!home.isEmpty())
        return QDir(home).absoluteFilePath(QStringLiteral("registry-user.reg"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brenvault/registry-user.reg");
}

QString Registry::Resolve(const QString& key) const
{
    const QString joined = (!open_ || key.startsWith(QLatin1Char('\\'))) ? key : current_ + QLatin1Char('\\') + key;
    return SplitPath(joined).join(QLatin1Char('\\'));
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = Resolve(key);
    bool exists = store_->Read([&](RegKey& root) { return RegistryStore::Find(root, path) != nullptr; });
    if (!exists && canCreate)
        exists = store_->Modify([&](RegKey& root) { RegistryStore::Create(root, path); return true; });
    if (!exists)
        return false;
    current_ = path;
    open_ = true;
    return true;
}

void Registry::CloseKey()
{
    current_.clear();
    open_ = false;
}

bool Registry::KeyExists(const QString& key) const
{
    const QString path = Resolve(key);
    return store_->Read([&](RegKey& root) { return RegistryStore::Find(root, path) != nullptr; });
}

bool Registry::CreateKey(const QString& key)
{
    const QString path = Resolve(key);
    return store_->Modify([&](RegKey& root) { RegistryStore::Create(root, path); return true; });
}

bool Registry::DeleteKey(const QString& key)
{
    const QStringList parts = SplitPath(Resolve(key));
    if (parts.isEmpty())
        return false;
    bool found = false;
    store_->Modify([&](RegKey& root) {
        RegKey* parent = RegistryStore::Find(root, parts.mid(0, parts.size() - 1).join(QLatin1Char('\\')));
        found = parent && parent->children.erase(Fold(parts.last())) > 0;
        return found;
    });
    return found;
}

QStringList Registry::GetKeyNames() const
{
    return store_->Read([&](RegKey& root) {
        QStringList names;
        if (const RegKey* key = RegistryStore::Find(root, current_))
            for (const auto& [folded, child] : key->children)
                names << child->name;
        return names;
    });
}

bool Registry::ValueExists(const QString& name) const
{
    return GetDataType(name) != RegistryType::None;
}

RegistryType Registry::GetDataType(const QString& name) const
{
    return store_->Read([&](RegKey& root) {
        const RegKey* key = RegistryStore::Find(root, current_);
        if (!key)
            return RegistryType::None;
        auto it = key->values.find(Fold(name));
        return it == key->values.end() ? RegistryType::None : it->second.type;
    });
}

QStringList Registry::GetValueNames() const
{
    return store_->Read([&](RegKey& root) {
        QStringList names;
        if (const RegKey* key = RegistryStore::Find(root, current_))
            for (const auto& [folded, v] : key->values)
                names << v.name;
        return names;
    });
}

bool Registry::DeleteValue(const QString& name)
{
    bool found = false;
    store_->Modify([&](RegKey& root) {
        RegKey* key = RegistryStore::Find(root, current_);
        found = key && key->values.erase(Fold(name)) > 0;
        return found;
    });
    return found;
}

namespace {
template <typename T, typename Fn>
T ReadValue(RegistryStore& store, const QString& path, const QString& name, T def, Fn convert)
{
    return store.Read([&](RegKey& root) {
        const RegKey* key = RegistryStore::Find(root, path);
        if (!key)
            return def;
        auto it = key->values.find(Fold(name));
        if (it == key->values.end())
            return def;
        return convert(it->second, def);
    });
}
} // namespace

QString Registry::ReadString(const QString& name, const QString& def) const
{
    return ReadValue<QString>(*store_, current_, name, def, [](const RegValue& v, const QString& d) {
        switch (v.type) {
        case RegistryType::String: return v.text;
        case RegistryType::Integer: return QString::number(v.integer);
        case RegistryType::Float: return QString::number(v.real, 'g', 17);
        default: return d;
        }
    });
}

qint32 Registry::ReadInteger(const QString& name, qint32 def) const
{
    return ReadValue<qint32>(*store_, current_, name, def, [](const RegValue& v, qint32 d) {
        if (v.type == RegistryType::Integer)
            return v.integer;
        if (v.type == RegistryType::String) {
            bool ok = false;
            const int n = v.text.trimmed().toInt(&ok);
            return ok ? n : d;
        }
        return d;
    });
}

bool Registry::ReadBool(const QString& name, bool def) const
{
    return ReadInteger(name, def ? 1 : 0) != 0;
}

double Registry::ReadFloat(const QString& name, double def) const
{
    return ReadValue<double>(*store_, current_, name, def, [](const RegValue& v, double d) {
        if (v.type == RegistryType::Float)
            return v.real;
        if (v.type == RegistryType::Integer)
            return double(v.integer);
        if (v.type == RegistryType::String) {
            bool ok = false;
            const double x = v.text.trimmed().toDouble(&ok);
            return ok ? x : d;
        }
        return d;
    });
}

QByteArray Registry::ReadBinary(const QString& name, const QByteArray& def) const
{
    return ReadValue<QByteArray>(*store_, current_, name, def, [](const RegValue& v, const QByteArray& d) {
        return v.type == RegistryType::Binary ? v.binary : d;
    });
}

QDateTime Registry::ReadDateTime(const QString& name, const QDateTime& def) const
{
    const QString text = ReadString(name);
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    return dt.isValid() ? dt : def;
}

bool Registry::Write(const QString& name, RegistryType type, const QByteArray& data)
{
    const QString path = current_;
    return store_->Modify([&](RegKey& root) {
        RegKey* key = RegistryStore::Create(root, path);
        RegValue& v = key->values[Fold(name)];
        v = RegValue{};
        v.name = name;
        v.type = type;
        switch (type) {
        case RegistryType::String: v.text = QString::fromUtf8(data); break;
        case RegistryType::Integer: std::memcpy(&v.integer, data.constData(), sizeof v.integer); break;
        case RegistryType::Float: std::memcpy(&v.real, data.constData(), sizeof v.real); break;
        case RegistryType::Binary: v.binary = data; break;
        case RegistryType::None: break;
        }
        return true;
    });
}

bool Registry::WriteString(const QString& name, const QString& value)
{
    return Write(name, RegistryType::String, value.toUtf8());
}

bool Registry::WriteInteger(const QString& name, qint32 value)
{
    return Write(name, RegistryType::Integer, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
}

bool Registry::WriteBool(const QString& name, bool value)
{
    return WriteInteger(name, value ? 1 : 0);
}

bool Registry::WriteFloat(const QString& name, double value)
{
    return Write(name, RegistryType::Float, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
}

bool Registry::WriteBinary(const QString& name, const QByteArray& value)
{
    return Write(name, RegistryType::Binary, value);
}

bool Registry::WriteDateTime(const QString& name, const QDateTime& value)
{
    return WriteString(name, value.toString(Qt::ISODateWithMs));
}

} // namespace bv
