#include "downloads/keypad_graphics.h"

#include "core/master_tables.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTransform>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace bv {

namespace {

constexpr qint32 kGraphicMessage = 6;
constexpr int kFontKind = 4;
constexpr int kVideoKind = 5;

std::mutex filesLock;
TGraphicFiles& StoredFiles()
{
    static TGraphicFiles files{ProgramFile(QStringLiteral("Graphics")), ProgramFile(QStringLiteral("Cache"))};
    return files;
}

bool SlotInUse(int slot, const TGraphicSlotTable& table, const TillStruct& terminal)
{
    for (const TGraphicSlotEntry& e : table.Entries)
        if (e.Slot == slot)
            return true;
    for (const auto& entry : terminal.GraphicList) {
        if (entry[0] == 0)
            break;
        if (entry[1] == slot)
            return true;
    }
    return false;
}

// A slot for a graphic the till does not hold: the counter while it stays within the slots
// and is free, else the lowest free one; 0 when all are taken.
quint8 NewSlot(TGraphicSlotTable& table, const TillStruct& terminal)
{
    if (table.NextSlot >= 1 && table.NextSlot <= kMaxGraphicSlots && !SlotInUse(table.NextSlot, table, terminal))
        return table.NextSlot++;
    for (int s = 1; s <= kMaxGraphicSlots; ++s)
        if (!SlotInUse(s, table, terminal))
            return quint8(s);
    return 0;
}

quint8 PictureNumber(int slot, int variant)
{
    return quint8((7 * slot - 6 + variant) & 0xFF);
}

bool Send(TRecordSender& out, qint32& counter, const QByteArray& payload)
{
    return out.Counted(kGraphicMessage, counter, payload, 0);
}

QString RecordPath(const GraphicStruct& record)
{
    return FromWin1252(record.Path, qstrnlen(record.Path, sizeof record.Path));
}

bool Under(const QString& path, const QString& folder)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(base);
}

void PutU32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// LZW codes packed least significant bit first.
class TBitWriter {
public:
    void Put(int code, int size)
    {
        acc_ |= quint32(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            out += char(acc_ & 0xFF);
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Flush()
    {
        if (bits_ > 0)
            out += char(acc_ & 0xFF);
        acc_ = 0;
        bits_ = 0;
    }
    QByteArray out;

private:
    quint32 acc_ = 0;
    int bits_ = 0;
};

QByteArray Lzw(const std::vector<quint8>& pixels, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    TBitWriter w;
    int size = minCodeSize + 1;
    int last = end; // the highest code in use
    std::unordered_map<quint32, int> codes;
    w.Put(clear, size);
    if (!pixels.empty()) {
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const quint32 key = (quint32(prefix) << 8) | pixels[i];
            if (const auto it = codes.find(key); it != codes.end()) {
                prefix = it->second;
                continue;
            }
            w.Put(prefix, size);
            codes[key] = ++last;
            if (last >= (1 << size) && size < 12)
                ++size;
            if (last == 4095) {
                w.Put(clear, size);
                codes.clear();
                size = minCodeSize + 1;
                last = end;
            }
            prefix = pixels[i];
        }
        w.Put(prefix, size);
    }
    w.Put(end, size);
    w.Flush();
    return w.out;
}

} // namespace

std::shared_ptr<const TGraphicTable> FileGraphicTable()
{
    auto table = std::make_shared<TGraphicTable>();
    if (const ListStruct* graphics = Tables().Graphics)
        for (quint32 cursor = 0; const char* r = graphics->GetNextPtr(cursor);) {
            GraphicStruct record;
            std::memcpy(&record, r, sizeof record);
            if (record.ID != 0)
                (*table)[record.ID] = record;
        }
    return table;
}

void SetGraphicFiles(const TGraphicFiles& files)
{
    std::lock_guard<std::mutex> hold(filesLock);
    StoredFiles() = files;
}

TGraphicFiles GraphicFiles()
{
    std::lock_guard<std::mutex> hold(filesLock);
    return StoredFiles();
}

int GraphicVariantForSize(const TGraphicTable* graphics, quint32 id, int sizeCode, bool database)
{
    if (!database) {
        const auto it = graphics && id <= 0xFFFF ? graphics->find(quint16(id)) : TGraphicTable::const_iterator{};
        if (!graphics || it == graphics->end() || it->second.ID == 0 || it->second.SizeFlag == 0 || it->second.Kind != 0)
            return 0;
    }
    switch (sizeCode) {
    case 0: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 1;
    case 6: return 6;
    default: return 0;
    }
}

QString GraphicVariantPrefix(int variant, int sizeFlag)
{
    static const char* const prefixes[] = {"", "M", "N", "W", "H", "HW", "C"};
    if (sizeFlag == 0 || variant < 0 || variant > 6)
        return {};
    return QLatin1String(prefixes[variant]);
}

quint8 AssignGraphicPicture(quint32 id, int sizeCode, TGraphicSlotTable& table, const TillStruct& terminal,
                            qint32 height, qint32 width, qint32 kind, const TGraphicTable* graphics, bool database,
                            QStringList& log)
{
    if (id == 0)
        return 0;
    if (id > 255) {
        const QString line = QStringLiteral("Graphic %1 not sent to Terminal#%2: graphic numbers above 255 do not fit")
                                 .arg(id)
                                 .arg(terminal.Number);
        if (!log.contains(line))
            log << line;
        return 0;
    }
    const int v = GraphicVariantForSize(graphics, id, sizeCode, database);
    int fonts = 1;
    for (TGraphicSlotEntry& e : table.Entries) {
        if (e.Kind == kFontKind)
            ++fonts;
        if (e.Id != id)
            continue;
        if (e.Pictures[size_t(v)] != 0) {
            e.Height = height;
            e.Width = width;
            return e.Pictures[size_t(v)];
        }
        if (kind != kFontKind && e.Slot == 0)
            return 0;
        e.Pictures[size_t(v)] = kind == kFontKind ? quint8(fonts) : PictureNumber(e.Slot, v);
        return e.Pictures[size_t(v)];
    }
    if (table.Entries.size() >= 1000)
        return 0;
    quint8 slot = FindTerminalGraphicSlot(id, terminal);
    if (slot > kMaxGraphicSlots)
        slot = 0;
    if (slot == 0)
        slot = NewSlot(table, terminal);
    if (slot == 0 && kind != kFontKind) {
        log << QStringLiteral("Graphic %1 not sent to Terminal#%2: more than %3 pictures")
                   .arg(id)
                   .arg(terminal.Number)
                   .arg(kMaxGraphicSlots);
        return 0;
    }
    TGraphicSlotEntry e;
    e.Id = quint8(id);
    e.Slot = slot;
    e.Pictures[size_t(v)] = kind == kFontKind ? quint8(fonts) : PictureNumber(slot, v);
    e.Height = height;
    e.Width = width;
    e.Kind = kind;
    table.Entries.push_back(e);
    return e.Pictures[size_t(v)];
}

quint8 RegisterTextGraphic(quint32 id, TGraphicSlotTable& table)
{
    if (id == 0 || id > 255)
        return 0;
    for (const TGraphicSlotEntry& e : table.Entries)
        if (e.Id == id)
            return quint8(id);
    if (table.Entries.size() >= 1000)
        return 0;
    TGraphicSlotEntry e;
    e.Id = quint8(id);
    e.Kind = 1;
    table.Entries.push_back(e);
    return quint8(id);
}

quint8 FindTerminalGraphicSlot(quint32 id, const TillStruct& terminal)
{
    for (const auto& entry : terminal.GraphicList) {
        if (entry[0] == 0)
            return 0;
        if (entry[0] == id)
            return entry[1];
    }
    return 0;
}

bool GraphicNeedsSending(quint32 id, const TillStruct& terminal)
{
    for (const auto& entry : terminal.GraphicList) {
        if (entry[0] == 0)
            return true;
        if (entry[0] == id)
            return entry[2] != 0;
    }
    return true;
}

void StoreTerminalGraphicList(TillStruct& terminal, const TGraphicSlotTable& table)
{
    size_t i = 0;
    for (; i < table.Entries.size() && i < 50; ++i) {
        terminal.GraphicList[i][0] = table.Entries[i].Id;
        terminal.GraphicList[i][1] = table.Entries[i].Slot;
        terminal.GraphicList[i][2] = 0;
    }
    if (i < 50) {
        terminal.GraphicList[i][0] = 0;
        terminal.GraphicList[i][1] = 0;
        terminal.GraphicList[i][2] = 0;
    }
    terminal.NextGraphicSlot = table.NextSlot;
}

QString ConfinedGraphicPath(const GraphicStruct& record, const QString& folder)
{
    QString stored = RecordPath(record);
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (stored.isEmpty() || folder.isEmpty())
        return {};
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(QDir::isRelativePath(stored) ? root + QLatin1Char('/') + stored : stored);
    if (!Under(path, root))
        return {};
    // Links inside the folder must not lead out of it either.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (!real.isEmpty() && !realRoot.isEmpty() && !Under(real, realRoot))
        return {};
    return path;
}

bool SendKeypadGraphic(TRecordSender& out, qint32& counter, int terminalType, const GraphicStruct& record,
                       const TGraphicSlotEntry& entry, int rotation, const TGraphicFiles& files, QStringList& log)
{
    if (terminalType == 17)
        return SendGraphicText(out, counter, record);
    if (record.SizeFlag == 0 || terminalType == 28) {
        const bool plain = SendGraphicFile(out, counter, 0, terminalType, record, entry, rotation, files, log);
        const bool sized = SendGraphicFile(out, counter, 6, terminalType, record, entry, rotation, files, log);
        return plain && sized;
    }
    bool ok = true;
    for (int v = 1; v <= 6; ++v)
        if (entry.Pictures[size_t(v)] != 0 && !SendGraphicFile(out, counter, v, terminalType, record, entry, rotation, files, log))
            ok = false;
    return ok;
}

bool SendGraphicFile(TRecordSender& out, qint32& counter, int variant, int terminalType, const GraphicStruct& record,
                     const TGraphicSlotEntry& entry, int rotation, const TGraphicFiles& files, QStringList& log)
{
    const quint8 picture = entry.Pictures[size_t(variant)];
    if (picture == 0)
        return true;
    const QString source = ConfinedGraphicPath(record, files.GraphicsFolder);
    if (source.isEmpty()) {
        log << QStringLiteral("Graphic %1 refused: its file is not in the graphics folder").arg(record.ID);
        return false;
    }
    QString path = source;
    const QString prefix = GraphicVariantPrefix(variant, record.SizeFlag);
    if (!prefix.isEmpty()) {
        const QString cached = QDir(files.CacheFolder).filePath(prefix + QFileInfo(source).fileName());
        if (prefix == QLatin1String("C"))
            QFile::remove(cached);
        if (!QFileInfo::exists(cached))
            BuildKeyGraphicCache(record, source, entry.Height, entry.Width, rotation, terminalType, files);
        if (QFileInfo::exists(cached))
            path = cached;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log << QStringLiteral("Unable to open graphics file %1").arg(RecordPath(record));
        return false;
    }
    const qint64 size = file.size();
    const int mode = record.Kind == kVideoKind ? 13 : size >= 65536 ? 10 : 4;
    const QByteArray head = QByteArray(1, char(1)) + char(mode) + char(picture);
    bool ok = true;
    auto readFailed = [&] {
        log << QStringLiteral("Unable to open graphics file %1").arg(RecordPath(record));
        return false;
    };
    if (mode == 13) {
        qint64 frameSize = qint64(entry.Height) * entry.Width * 2;
        if (frameSize <= 0)
            frameSize = 153600;
        const qint64 frames = size / frameSize;
        for (qint64 f = 0; f < frames; ++f) {
            if (!file.seek(f * frameSize))
                return readFailed();
            for (qint64 at = 0; at < frameSize;) {
                const QByteArray data = file.read(std::min<qint64>(245, frameSize - at));
                if (data.isEmpty())
                    return readFailed();
                QByteArray m = head;
                PutU32(m, quint32(at));
                PutU32(m, quint32(f));
                if (!Send(out, counter, m + data)) {
                    ok = false;
                    break;
                }
                at += data.size();
            }
        }
    } else {
        const int chunk = mode == 4 ? 251 : 249;
        for (qint64 at = 0; at < size;) {
            const QByteArray data = file.read(std::min<qint64>(chunk, size - at));
            if (data.isEmpty())
                return readFailed();
            QByteArray m = head;
            if (mode == 4)
                AppendU16(m, quint16(at));
            else
                PutU32(m, quint32(at));
            if (!Send(out, counter, m + data)) {
                ok = false;
                break;
            }
            at += data.size();
        }
    }
    return ok && Send(out, counter, head);
}

bool SendGraphicText(TRecordSender& out, qint32& counter, const GraphicStruct& record)
{
    const QByteArray text(record.Path, qsizetype(qstrnlen(record.Path, sizeof record.Path)));
    const QByteArray head = QByteArray(1, char(1)) + char(4) + char(record.ID & 0xFF);
    for (qsizetype at = 0; at < text.size(); at += 250) {
        QByteArray m = head;
        AppendU16(m, quint16(at));
        if (at == 0)
            m += char(record.SizeFlag);
        m += text.mid(at, 250);
        if (!Send(out, counter, m))
            return false;
    }
    return Send(out, counter, head);
}

void BuildKeyGraphicCache(const GraphicStruct& record, const QString& source, qint32 height, qint32 width, int rotation,
                          int terminalType, const TGraphicFiles& files)
{
    if (!QDir().mkpath(files.CacheFolder))
        return;
    const QImage image(source);
    if (image.isNull())
        return;
    struct TSize {
        const char* Prefix;
        int Width, Height;
    };
    std::vector<TSize> sizes;
    if (terminalType == 28)
        sizes.push_back({"C", width, height});
    else
        sizes = {{"N", 93, 63}, {"M", 93, 39}, {"H", 93, 135}, {"W", 195, 63}, {"HW", 195, 135}};
    const QString name = QFileInfo(source).fileName();
    const bool gif = name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    for (const TSize& s : sizes) {
        if (s.Width <= 0 || s.Height <= 0)
            continue;
        QImage sized = image.scaled(s.Width, s.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (rotation != 0)
            sized = sized.transformed(QTransform().rotate(90));
        QSaveFile file(QDir(files.CacheFolder).filePath(QLatin1String(s.Prefix) + name));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        file.write(gif ? EncodeGif(sized) : EncodeBitmap565(sized, record.Underline & 0x7F));
        file.commit();
    }
}

QByteArray EncodeGif(const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QList<QRgb> colours = indexed.colorTable();
    if (colours.isEmpty())
        colours << qRgb(0, 0, 0);
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    const int w = indexed.width(), h = indexed.height();
    QByteArray gif("GIF89a");
    AppendU16(gif, quint16(w));
    AppendU16(gif, quint16(h));
    gif += char(0x80 | ((bits - 1) << 4) | (bits - 1));
    gif += char(0);
    gif += char(0);
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    gif += ',';
    AppendU16(gif, 0);
    AppendU16(gif, 0);
    AppendU16(gif, quint16(w));
    AppendU16(gif, quint16(h));
    gif += char(0);
    const int minCodeSize = std::max(2, bits);
    gif += char(minCodeSize);
    std::vector<quint8> pixels;
    pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* line = indexed.constScanLine(y);
        pixels.insert(pixels.end(), line, line + w);
    }
    const QByteArray data = Lzw(pixels, minCodeSize);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += ';';
    return gif;
}

QByteArray EncodeBitmap565(const QImage& image, quint32 reserved)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    const int row = (w * 2 + 3) / 4 * 4;
    const quint32 imageSize = quint32(row) * quint32(h);
    QByteArray b("BM");
    PutU32(b, 54 + imageSize);
    PutU32(b, reserved);
    PutU32(b, 54);
    PutU32(b, 40);
    PutU32(b, quint32(w));
    PutU32(b, quint32(h));
    AppendU16(b, 1);
    AppendU16(b, 16);
    PutU32(b, 0);
    PutU32(b, imageSize);
    PutU32(b, 3780);
    PutU32(b, 3780);
    PutU32(b, 0);
    PutU32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        QByteArray bytes;
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x];
            AppendU16(bytes, quint16(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3)));
        }
        b += bytes.leftJustified(row, '\0');
    }
    return b;
}

} // namespace bv
