#pragma once
// The pictures, fonts and videos of a keypad download. Each graphic a keypad uses gets a slot
// on the till and one picture number per size variant (7 s - 6 + v), kept from one download to
// the next through the till's graphics list (terminal record bytes 949-1099), so only new or
// changed graphics go again. Pictures are sent in size variants made once into "Cache/" under
// the program folder. Files are read only from the graphics folder.

#include "core/record_layouts.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace bv {

class TRecordSender;

using TGraphicTable = std::map<quint16, GraphicStruct>;

struct TGraphicSlotEntry {
    quint8 Id = 0;
    quint8 Slot = 0;
    std::array<quint8, 7> Pictures{}; // per size variant 0 to 6
    qint32 Height = 0, Width = 0;
    qint32 Kind = 0; // 1 picture or video, 4 font
};

// The graphics of one keypad download of one till.
struct TGraphicSlotTable {
    quint8 NextSlot = 1;
    std::vector<TGraphicSlotEntry> Entries; // the used entries, at most 1000
};

// Where graphic files are read from and their resized copies kept.
struct TGraphicFiles {
    QString GraphicsFolder;
    QString CacheFolder;
};
// Main thread, file mode: the graphics table's records.
std::shared_ptr<const TGraphicTable> FileGraphicTable();

// Main thread at start; any thread after.
void SetGraphicFiles(const TGraphicFiles& files);
TGraphicFiles GraphicFiles();

// Slots above this are not used: picture numbers stay within a byte.
constexpr int kMaxGraphicSlots = 36;

int GraphicVariantForSize(const TGraphicTable* graphics, quint32 id, int sizeCode, bool database);
QString GraphicVariantPrefix(int variant, int sizeFlag);
// The picture number of graphic `id` in the variant of `sizeCode`; 0 when it is not sent
// (id 0, an id above 255, no slot left; the last two said once in `log`).
quint8 AssignGraphicPicture(quint32 id, int sizeCode, TGraphicSlotTable& table, const TillStruct& terminal,
                            qint32 height, qint32 width, qint32 kind, const TGraphicTable* graphics, bool database,
                            QStringList& log);
// Kitchen printers (type 17): the graphic id itself.
quint8 RegisterTextGraphic(quint32 id, TGraphicSlotTable& table);
quint8 FindTerminalGraphicSlot(quint32 id, const TillStruct& terminal);
bool GraphicNeedsSending(quint32 id, const TillStruct& terminal);
void StoreTerminalGraphicList(TillStruct& terminal, const TGraphicSlotTable& table);

// The stored path inside the graphics folder, or empty when it points outside it.
QString ConfinedGraphicPath(const GraphicStruct& record, const QString& folder);

// Graphic messages (type 6). False when a message was refused or the file could not be read.
bool SendKeypadGraphic(TRecordSender& out, qint32& counter, int terminalType, const GraphicStruct& record,
                       const TGraphicSlotEntry& entry, int rotation, const TGraphicFiles& files, QStringList& log);
bool SendGraphicFile(TRecordSender& out, qint32& counter, int variant, int terminalType, const GraphicStruct& record,
                     const TGraphicSlotEntry& entry, int rotation, const TGraphicFiles& files, QStringList& log);
bool SendGraphicText(TRecordSender& out, qint32& counter, const GraphicStruct& record);

// The resized copies of a picture: "C" at width x height for a menu board (type 28), else the
// five key sizes. GIF sources stay GIF; others become 16-bit bitmaps.
void BuildKeyGraphicCache(const GraphicStruct& record, const QString& source, qint32 height, qint32 width, int rotation,
                          int terminalType, const TGraphicFiles& files);
// A GIF file of the picture (256 colours at most).
QByteArray EncodeGif(const QImage& image);
// A bottom-up 5-6-5 bitmap file; `reserved` goes into the header's reserved field.
QByteArray EncodeBitmap565(const QImage& image, quint32 reserved);

} // namespace bv
