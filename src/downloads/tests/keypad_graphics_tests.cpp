// Pictures, fonts and videos of a keypad download; the menu-board widget records and rings;
// the handheld menus over the menu link lists. Records from a recording path.

#include "core/record_defaults.h"
#include "downloads/handheld_menus.h"
#include "downloads/keypad_download.h"
#include "downloads/keypad_graphics.h"
#include "downloads/menu_links.h"
#include "downloads/menuboard_widgets.h"
#include "downloads/product_download.h"
#include "recording_path.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace bv;
using bv::test::B;
using bv::test::U16;
using bv::test::U32;

namespace {

TillStruct Terminal(quint16 number = 5, quint8 type = 7)
{
    TillStruct t{};
    t.Number = number;
    t.Type = type;
    t.NextGraphicSlot = 1;
    return t;
}

GraphicStruct Graphic(quint16 id, const char* path, quint8 sizeFlag = 1, quint8 kind = 0)
{
    GraphicStruct g{};
    g.ID = id;
    std::strcpy(g.Path, path);
    g.SizeFlag = sizeFlag;
    g.Kind = kind;
    return g;
}

} // namespace

// Picture numbers: slots from the till's list or the counter, 7 s - 6 + v; fonts numbered
// apart; the slots stop at 36 and graphic ids above 255 are not sent, each said once.
TEST(KeypadGraphics, PictureNumbersSlotsAndLimits)
{
    QStringList log;
    TillStruct till = Terminal();
    TGraphicSlotTable table;
    // Database mode: the size code alone decides the variant.
    EXPECT_EQ(AssignGraphicPicture(10, 0, table, till, 0, 0, 1, nullptr, true, log), 3);
    EXPECT_EQ(AssignGraphicPicture(10, 2, table, till, 0, 0, 1, nullptr, true, log), 4);
    EXPECT_EQ(AssignGraphicPicture(10, 1, table, till, 0, 0, 1, nullptr, true, log), 1);
    EXPECT_EQ(AssignGraphicPicture(10, 6, table, till, 40, 30, 1, nullptr, true, log), 7);
    EXPECT_EQ(AssignGraphicPicture(10, 6, table, till, 50, 60, 1, nullptr, true, log), 7);
    EXPECT_EQ(table.Entries[0].Height, 50);
    EXPECT_EQ(table.Entries[0].Width, 60);
    // File mode: a picture without size variants always gives variant 0.
    TGraphicTable graphics{{11, Graphic(11, "a.bmp", 0)}, {12, Graphic(12, "b.bmp", 1)}};
    EXPECT_EQ(AssignGraphicPicture(11, 0, table, till, 0, 0, 1, &graphics, false, log), 8);
    EXPECT_EQ(AssignGraphicPicture(12, 0, table, till, 0, 0, 1, &graphics, false, log), 17);

    // A graphic the till holds in slot 5 keeps it; new ones go on from the counter.
    TillStruct held = Terminal();
    held.GraphicList[0][0] = 20;
    held.GraphicList[0][1] = 5;
    held.NextGraphicSlot = 6;
    TGraphicSlotTable second;
    second.NextSlot = held.NextGraphicSlot;
    EXPECT_EQ(AssignGraphicPicture(21, 1, second, held, 0, 0, 1, nullptr, true, log), 36);
    for (int size : {1, 5, 0, 2, 3, 4, 6})
        AssignGraphicPicture(20, size, second, held, 0, 0, 1, nullptr, true, log);
    EXPECT_EQ(second.Entries[1].Pictures, (std::array<quint8, 7>{29, 30, 31, 32, 33, 34, 35}));
    // Fonts: 1, 2 whatever their slots.
    EXPECT_EQ(AssignGraphicPicture(30, 1, second, held, 0, 0, 4, nullptr, true, log), 1);
    EXPECT_EQ(AssignGraphicPicture(31, 1, second, held, 0, 0, 4, nullptr, true, log), 2);
    EXPECT_EQ(AssignGraphicPicture(30, 1, second, held, 0, 0, 4, nullptr, true, log), 1);

    // The list written back: the used entries, an end mark and the counter.
    StoreTerminalGraphicList(held, second);
    EXPECT_EQ(held.GraphicList[0][0], 21);
    EXPECT_EQ(held.GraphicList[0][1], 6);
    EXPECT_EQ(held.GraphicList[1][0], 20);
    EXPECT_EQ(held.GraphicList[1][1], 5);
    EXPECT_EQ(held.GraphicList[4][0], 0);
    EXPECT_EQ(held.NextGraphicSlot, second.NextSlot);
    EXPECT_FALSE(GraphicNeedsSending(20, held));
    EXPECT_TRUE(GraphicNeedsSending(99, held));
    held.GraphicList[1][2] = 1;
    EXPECT_TRUE(GraphicNeedsSending(20, held));

    // 36 pictures fill the slots; the 37th and an id above 255 are not sent, one line each.
    log.clear();
    TillStruct full = Terminal();
    TGraphicSlotTable many;
    for (quint32 id = 1; id <= 36; ++id)
        EXPECT_NE(AssignGraphicPicture(id, 1, many, full, 0, 0, 1, nullptr, true, log), 0);
    EXPECT_EQ(AssignGraphicPicture(36, 6, many, full, 0, 0, 1, nullptr, true, log), 252);
    EXPECT_EQ(AssignGraphicPicture(37, 1, many, full, 0, 0, 1, nullptr, true, log), 0);
    EXPECT_EQ(AssignGraphicPicture(300, 1, many, full, 0, 0, 1, nullptr, true, log), 0);
    EXPECT_EQ(AssignGraphicPicture(300, 2, many, full, 0, 0, 1, nullptr, true, log), 0);
    EXPECT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(AssignGraphicPicture(0, 1, many, full, 0, 0, 1, nullptr, true, log), 0);
}

// The file of a picture in chunks: mode 4 below 65,536 bytes, mode 10 from there, video
// frames in mode 13 (whole frames only); a missing file and a path out of the folder.
TEST(KeypadGraphics, FileTransferModes)
{
    QTemporaryDir dir;
    const TGraphicFiles files{dir.filePath("Graphics"), dir.filePath("Cache")};
    QDir().mkpath(files.GraphicsFolder);
    auto write = [&](const char* name, int size) {
        QFile f(QDir(files.GraphicsFolder).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        f.write(bytes);
    };
    write("small.raw", 65535);
    write("large.raw", 65536);
    write("video.raw", 2 * 600 + 300);
    write("empty.raw", 0);
    TGraphicSlotEntry entry;
    entry.Pictures[0] = 8;
    QStringList log;
    auto send = [&](const GraphicStruct& g, const TGraphicSlotEntry& e, QList<QByteArray>& got) {
        test::TRecordingPath path;
        TRecordSender out(path, 5, KDMStruct{});
        qint32 counter = 0;
        const bool ok = SendGraphicFile(out, counter, 0, 7, g, e, 0, files, log);
        got = path.Bytes();
        return ok;
    };
    QList<QByteArray> got;
    ASSERT_TRUE(send(Graphic(1, "small.raw", 0), entry, got));
    ASSERT_EQ(got.size(), 65535 / 251 + 1 + 1);
    EXPECT_EQ(got[0].left(5), B({1, 4, 8}) + U16(0));
    EXPECT_EQ(got[0].size(), 256);
    EXPECT_EQ(got[1].left(5), B({1, 4, 8}) + U16(251));
    EXPECT_EQ(got.last(), B({1, 4, 8}));

    ASSERT_TRUE(send(Graphic(2, "large.raw", 0), entry, got));
    EXPECT_EQ(got[1].left(7), B({1, 10, 8}) + U32(249));
    EXPECT_EQ(got[0].size(), 256);
    EXPECT_EQ(got.last(), B({1, 10, 8}));

    TGraphicSlotEntry video = entry;
    video.Height = 10;
    video.Width = 30; // frames of 600 bytes
    ASSERT_TRUE(send(Graphic(3, "video.raw", 0, 5), video, got));
    ASSERT_EQ(got.size(), 2 * 3 + 1); // 245 + 245 + 110 a frame, then the end
    EXPECT_EQ(got[0].left(11), B({1, 13, 8}) + U32(0) + U32(0));
    EXPECT_EQ(got[2].left(11), B({1, 13, 8}) + U32(490) + U32(0));
    EXPECT_EQ(got[2].size(), 11 + 110);
    EXPECT_EQ(got[3].left(11), B({1, 13, 8}) + U32(0) + U32(1));
    EXPECT_EQ(got.last(), B({1, 13, 8}));

    ASSERT_TRUE(send(Graphic(4, "empty.raw", 0), entry, got));
    EXPECT_EQ(got, QList<QByteArray>{B({1, 4, 8})});

    log.clear();
    EXPECT_FALSE(send(Graphic(5, "missing.bmp", 0), entry, got));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(log, QStringList{"Unable to open graphics file missing.bmp"});
    log.clear();
    QFile outside(dir.filePath("x.gif"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("GIF89a");
    outside.close();
    EXPECT_FALSE(send(Graphic(6, "../x.gif", 0), entry, got));
    EXPECT_FALSE(send(Graphic(7, "../../x.gif", 0), entry, got));
    EXPECT_FALSE(send(Graphic(8, qPrintable(dir.filePath("x.gif")), 0), entry, got));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(log.size(), 3);
    EXPECT_TRUE(log.first().contains("not in the graphics folder")) << log.first().toStdString();

    // A refused chunk: no end message, false.
    test::TRecordingPath refusing;
    refusing.RefuseAt = 2;
    TRecordSender out(refusing, 5, KDMStruct{});
    qint32 counter = 0;
    EXPECT_FALSE(SendGraphicFile(out, counter, 0, 7, Graphic(1, "small.raw", 0), entry, 0, files, log));
    EXPECT_EQ(refusing.Bytes().size(), 1);
}

// Kitchen printers get the text of the record in chunks of 250 behind the flag byte.
TEST(KeypadGraphics, KitchenPrinterText)
{
    auto text = [](int length) {
        GraphicStruct g{};
        g.ID = 0x105;
        g.SizeFlag = 9;
        std::memset(g.Path, 'a', size_t(length));
        test::TRecordingPath path;
        TRecordSender out(path, 5, KDMStruct{});
        qint32 counter = 0;
        EXPECT_TRUE(SendGraphicText(out, counter, g));
        return path.Bytes();
    };
    QList<QByteArray> got = text(250);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], B({1, 4, 5}) + U16(0) + B({9}) + QByteArray(250, 'a'));
    EXPECT_EQ(got[1], B({1, 4, 5}));
    got = text(251);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[1], B({1, 4, 5}) + U16(250) + "a");
    EXPECT_EQ(text(0), QList<QByteArray>{B({1, 4, 5})});
}

// Resized copies: GIF sources stay GIF (read back by Qt's reader), others become 5-6-5
// bitmaps with the 54-byte header; menu boards only the "C" copy at the entry's size, turned.
TEST(KeypadGraphics, CacheCopies)
{
    QTemporaryDir dir;
    const TGraphicFiles files{dir.filePath("Graphics"), dir.filePath("Cache")};
    QDir().mkpath(files.GraphicsFolder);
    QImage picture(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
    ASSERT_TRUE(picture.save(QDir(files.GraphicsFolder).filePath("menu.png")));
    {
        QFile gif(QDir(files.GraphicsFolder).filePath("logo.gif"));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write(EncodeGif(picture));
    }

    GraphicStruct bmp = Graphic(1, "menu.png");
    bmp.Underline = 0x85;
    BuildKeyGraphicCache(bmp, QDir(files.GraphicsFolder).filePath("menu.png"), 0, 0, 0, 7, files);
    for (const char* name : {"Nmenu.png", "Mmenu.png", "Hmenu.png", "Wmenu.png", "HWmenu.png"})
        EXPECT_TRUE(QFile::exists(QDir(files.CacheFolder).filePath(name))) << name;
    QFile n(QDir(files.CacheFolder).filePath("Nmenu.png"));
    ASSERT_TRUE(n.open(QIODevice::ReadOnly));
    const QByteArray b = n.readAll();
    const int row = (93 * 2 + 3) / 4 * 4;
    EXPECT_EQ(b.size(), 54 + row * 63);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(b.mid(2, 4), U32(quint32(b.size())));
    EXPECT_EQ(b.mid(6, 4), U32(5));
    EXPECT_EQ(b.mid(10, 4), U32(54));
    EXPECT_EQ(b.mid(14, 16), U32(40) + U32(93) + U32(63) + U16(1) + U16(16));
    EXPECT_EQ(b.mid(38, 8), U32(3780) + U32(3780));

    BuildKeyGraphicCache(Graphic(2, "logo.gif"), QDir(files.GraphicsFolder).filePath("logo.gif"), 30, 50, 90, 28, files);
    EXPECT_FALSE(QFile::exists(QDir(files.CacheFolder).filePath("Nlogo.gif")));
    QImageReader reader(QDir(files.CacheFolder).filePath("Clogo.gif"));
    EXPECT_EQ(reader.format(), "gif");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), QSize(30, 50)); // 50 x 30, a quarter turn

    // The encoder's codes across a full dictionary read back pixel for pixel.
    QImage noisy(195, 135, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgb(i, 255 - i, (i * 7) % 256);
    noisy.setColorTable(colours);
    quint32 seed = 7;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1103515245 + 12345;
            noisy.setPixel(x, y, (seed >> 16) % 256);
        }
    QByteArray gif = EncodeGif(noisy);
    QBuffer buffer(&gif);
    QImageReader decoded(&buffer, "gif");
    const QImage round = decoded.read();
    ASSERT_FALSE(round.isNull());
    ASSERT_EQ(round.size(), noisy.size());
    int wrong = 0;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            wrong += round.pixel(x, y) != noisy.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

namespace {

TMenuboardWidget Widget(int sequence, int type, int left = 10, int top = 20, int width = 100, int height = 50)
{
    TMenuboardWidget w;
    w.SequenceNumber = sequence;
    w.WidgetTypeID = type;
    w.WLeft = left;
    w.WTop = top;
    w.Width = width;
    w.Height = height;
    return w;
}

QByteArray Head(int top, int left, int height, int width, int sequence, int type)
{
    return B({9, 1, 1}) + U16(top) + U16(left) + U16(height) + U16(width) + U16(sequence) + B({type});
}

} // namespace

// Widget records by type; slide shows as rings numbered down from 65535; the background's
// orientation turns the screen; focused product labels make the linked ring.
TEST(MenuboardWidgets, RecordsAndRings)
{
    TMenuboardInput in;
    TMenuboardWidget background = Widget(1, 13, 5, 6, 800, 600);
    background.Properties = {{"ORIENTATION", "1"}, {"BGCOLOUR16", "4660"}, {"CYCLETIME", "261"}};
    TMenuboardWidget shape = Widget(2, 2);
    shape.Properties = {{"BRUSHCOLOUR16", "1"}, {"PENCOLOUR16", "2"}, {"PENWIDTH", "3"}};
    TMenuboardWidget label = Widget(3, 5);
    label.Data = QString(230, 'x');
    label.Properties = {{"FONTID", "40"}, {"STOCKIDLIST", "501:41,0;42"}, {"HORIZALIGNINDEX", "1"},
                        {"VERTALIGNINDEX", "0"}, {"FONTCOLOUR16", "7"}, {"COLOUR16", "8"},
                        {"USETERMDESCRIPTION", "1"}, {"ACCEPTFOCUS", "1"}, {"IMAGEINDEX", "1"}};
    TMenuboardWidget timer = Widget(4, 6);
    timer.Data = "T";
    timer.Properties = {{"STOCKIDLIST", "258 772"}, {"HORIZALIGNINDEX", "2"}, {"VERTALIGNINDEX", "2"}};
    TMenuboardWidget slides = Widget(5, 11);
    slides.Data = "61,62,63";
    TMenuboardWidget single = Widget(6, 11);
    single.Data = "64";
    TMenuboardWidget area = Widget(7, 10, 1, 2, 3, 4);
    TMenuboardWidget video = Widget(8, 12);
    video.Data = "65";
    video.Properties = {{"VIDEOFRAMES", "100"}, {"FRAMESPERSECOND", "25"}};
    in.Widgets = {background, shape, label, timer, slides, single, area, video};
    in.StockPLUs = {{501, 12}};
    in.PLUGraphics = {{12, 66}};

    test::TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{});
    TGraphicSlotTable table;
    const TillStruct board = Terminal(5, 28);
    int rotation = 0;
    QStringList log;
    ASSERT_TRUE(SendMenuboardWidgets(out, 6, in, table, board, nullptr, true, rotation, log));
    const QList<QByteArray> got = path.Bytes();
    EXPECT_EQ(rotation, 90);
    ASSERT_EQ(got.size(), 11);
    EXPECT_EQ(got[0], B({9, 1, 2, 1}));
    EXPECT_EQ(got[1], Head(0, 0, 800, 600, 0, 1) + U16(4660) + U16(4660) + B({1}));
    EXPECT_EQ(got[2], Head(20, 10, 50, 100, 2, 2) + U16(1) + U16(2) + B({3}));
    // Fonts 40, then 41 for the first product; stock 0 gives no product and no font.
    const QByteArray text = Head(20, 10, 50, 100, 3, 5) + B({1, 2, 0, 0}) + U16(7) + U16(4 | 64) + U16(8) + U16(12) +
                            U16(0) + U16(0) + B({1}) + QByteArray(221, 'x') + B({0});
    EXPECT_EQ(got[3], text);
    EXPECT_EQ(got[3].size(), 253);
    EXPECT_EQ(got[4], Head(20, 10, 50, 100, 4, 6) + B({0, 0, 0, 0}) + U16(0) + U16(2 | 16) + U16(0) + B({1, 2}) +
                          U16(772) + U16(0) + B({0}) + "T" + B({0}));
    // Slides: three of 38 bytes, then one of 22 pointing at itself.
    const int c = 261 & 0xFF;
    EXPECT_EQ(got[5], (Head(20, 10, 50, 100, 65535, 11) + U16(21) + U16(0) + U16(65534) + B({c, 1})).leftJustified(38, '\0'));
    EXPECT_EQ(got[6], (Head(20, 10, 50, 100, 65534, 11) + U16(28) + U16(0) + U16(65533) + B({c, 0})).leftJustified(38, '\0'));
    EXPECT_EQ(got[7], (Head(20, 10, 50, 100, 65533, 11) + U16(35) + U16(0) + U16(65535) + B({c, 0})).leftJustified(38, '\0'));
    EXPECT_EQ(got[8], Head(20, 10, 50, 100, 65532, 11) + U16(42) + U16(0) + U16(65532) + B({c, 1}));
    EXPECT_EQ(got[9], Head(20, 10, 50, 100, 8, 12) + U16(49) + U16(100) + U16(25));
    // The linked ring: the focused label's product picture in the area's geometry.
    EXPECT_EQ(got[10], Head(2, 1, 4, 3, 65531, 10) + U16(56) + U16(3) + U16(65531) + B({c, 1}));
    // Fonts take slots 1 and 2; the slides' "C" copies are made at the widget's size.
    EXPECT_EQ(table.Entries[2].Id, 61);
    EXPECT_EQ(table.Entries[2].Height, 50);

    // More than 30 slides: the first 30, one line; a refused record stops the rest.
    TMenuboardInput big;
    TMenuboardWidget show = Widget(1, 11);
    QStringList ids;
    for (int i = 1; i <= 33; ++i)
        ids << QString::number(i);
    show.Data = ids.join(',');
    big.Widgets = {show, Widget(2, 1)};
    test::TRecordingPath second;
    TRecordSender out2(second, 5, KDMStruct{});
    TGraphicSlotTable t2;
    log.clear();
    ASSERT_TRUE(SendMenuboardWidgets(out2, 6, big, t2, board, nullptr, true, rotation, log));
    EXPECT_EQ(second.Bytes().size(), 31);
    EXPECT_EQ(second.Bytes().first().size(), 14 + 8 * 30);
    EXPECT_EQ(log.size(), 1);
    test::TRecordingPath refusing;
    refusing.RefuseAt = 2;
    TRecordSender out3(refusing, 5, KDMStruct{});
    TGraphicSlotTable t3;
    EXPECT_FALSE(SendMenuboardWidgets(out3, 6, big, t3, board, nullptr, true, rotation, log));
    EXPECT_EQ(refusing.Bytes().size(), 1);
}

// The link lists: a menu made current again keeps its name; keys go to the item before them
// once; named items with '^' go to the name table; menus named once when marking; sorting.
TEST(MenuLinks, ListsNamesAndSorting)
{
    TLinkList links;
    links.AddLink(3, "Drinks", 1, false);
    links.AddLink(4, "Food", 0, true);
    links.AddLink(3, "Other", 2, false);
    EXPECT_EQ(links.Current()->Name, QByteArray("\xAB Drinks"));
    EXPECT_TRUE(links.AddItem(40005, "key"));
    EXPECT_EQ(links.Current()->Items.size(), 1u);
    EXPECT_EQ(links.Current()->Items[0].Id, 40005);
    links.AddItem(12, "--burger");
    links.AddItem(40005, "");
    links.AddItem(40005, "");
    links.AddItem(13, "Apple");
    EXPECT_EQ(links.Current()->Items[1].Keys, std::vector<qint32>{40005});
    EXPECT_EQ(links.Current()->Items[1].SortName, "burger");
    TMenuNameTable names;
    links.AddNamedItem(7, "AB^x", names);
    links.AddNamedItem(8, "ABC^", names);
    links.AddNamedItem(9, "A^BC", names);
    EXPECT_EQ(names.Count, 2);
    EXPECT_EQ(names.Entries, B({7}) + QByteArray("AB^x").leftJustified(16, ' ') + B({8}) +
                                 QByteArray("ABC^").leftJustified(16, ' '));
    links.SortLinks();
    std::vector<qint32> order;
    for (const TLinkData& d : links.Links[0].Items)
        order.push_back(d.Id);
    EXPECT_EQ(order, (std::vector<qint32>{30009, 13, 12, 40005}));
    EXPECT_EQ(MenuName(links, 4, true), QByteArray("&\xAB Food"));
    EXPECT_EQ(MenuName(links, 4, true), QByteArray());
    EXPECT_EQ(MenuName(links, 9, true), "Menu 9");
    EXPECT_EQ(MenuName(links, 9, true), "Menu 9");
    TLinkList none;
    EXPECT_FALSE(none.AddItem(5, "x"));
    EXPECT_TRUE(none.AddItem(0, "x"));
}

namespace {

std::shared_ptr<const TProductTables> Tables()
{
    auto products = std::make_shared<std::vector<ProdStruct>>();
    auto categories = std::make_shared<std::vector<CategoryStruct>>();
    auto product = [&](int id, const char* name, int category) {
        ProdStruct p{};
        p.ID = quint16(id);
        std::strcpy(p.Name, name);
        p.Category = quint16(category);
        products->push_back(p);
    };
    auto category = [&](int id, const char* name, int link) {
        CategoryStruct c{};
        c.ID = quint16(id);
        std::strcpy(c.Name, name);
        c.Link1 = quint16(link);
        categories->push_back(c);
    };
    product(12, "Cola", 5);
    product(13, "Lemonade", 5);
    product(20, "Chips", 6);
    category(5, "Soft", 20000 + 6); // links to category 6
    category(6, "Sides", 20000);    // a link of exactly 20000: no key
    category(7, "Empty", 12);
    return std::make_shared<TProductTables>(products, categories);
}

KeypadMenuItem& Item(KeypadStruct& pad, int i, int menu, int code, int link = 0)
{
    KeypadMenuItem& item = pad.Menu.Items[i];
    item.MenuID = quint8(menu);
    item.ItemID = quint16(code);
    item.LinkID = quint16(link);
    return item;
}

std::unique_ptr<KeypadStruct> MenuKeypad()
{
    auto pad = std::make_unique<KeypadStruct>();
    std::memset(pad.get(), 0, sizeof *pad);
    pad->ID = 9;
    pad->Kind = 9;
    pad->StickyQ = 1;
    return pad;
}

void AddMenu(KeypadStruct& pad, int i, int number, const char* name, int sort = 0)
{
    KeypadMenuEntry& m = pad.Menu.Menus[i];
    m.MenuID = quint8(number);
    std::strcpy(m.Label, name);
    m.Sorted = sort;
}

struct THandheldRun {
    QList<QByteArray> Records;
    std::unique_ptr<KeypadStruct> Keys = std::make_unique<KeypadStruct>();
    QStringList Log;
    bool Ok = false;
};

THandheldRun Handheld(const KeypadStruct& pad, int type, int revision = 30205)
{
    THandheldRun run;
    std::memset(run.Keys.get(), 0, sizeof *run.Keys);
    test::TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{});
    TillStruct till = Terminal(5, quint8(type));
    till.Revision = quint16(revision);
    const auto tables = Tables();
    run.Ok = SendHandheldMenus(out, till, pad, run.Keys.get(), type, tables.get(), 6, run.Log);
    run.Records = path.Bytes();
    return run;
}

QByteArray Codes(std::initializer_list<int> codes)
{
    QByteArray r;
    for (int c : codes)
        r += U16(c);
    return r;
}

} // namespace

// Handheld menus: opening messages, code lists with continuation, '^' and function-key names by
// version, category menus after the keypad's own, the function keys copied to the keys.
TEST(HandheldMenus, CodeListsNamesAndKeys)
{
    auto pad = MenuKeypad();
    THandheldRun empty = Handheld(*pad, 15);
    EXPECT_EQ(empty.Records, (QList<QByteArray>{B({6, 0x7F, 0, 1}), B({6, 0x3F})}));
    EXPECT_EQ(Handheld(*pad, 9).Records, QList<QByteArray>{"R"});

    AddMenu(*pad, 0, 3, "Bar");
    AddMenu(*pad, 1, 7, "Wine");
    Item(*pad, 0, 3, 12, 5);            // product with a key to menu 5
    Item(*pad, 1, 3, 13);               // product: its category 5 links to category 6
    Item(*pad, 2, 3, 30007);            // sub-menu 7, named once
    Item(*pad, 3, 3, 30007);
    Item(*pad, 4, 3, 30011);            // no such menu: "Menu 11" each time
    Item(*pad, 5, 3, 30011);
    std::strcpy(Item(*pad, 6, 3, 50012).Key.Label, "Void");
    Item(*pad, 6, 3, 50012).Key.Type = 22;
    Item(*pad, 7, 3, 60000).Key.Type = 31;
    Item(*pad, 8, 3, 50400).Key.Type = 5; // no key 400
    THandheldRun run = Handheld(*pad, 15);
    ASSERT_TRUE(run.Ok);
    ASSERT_EQ(run.Records.size(), 4) << run.Records.join("|").toHex().toStdString();
    // Category 6 gets menu 8 (after the keypad's 7) for category 5's link.
    // Menu 7 named once, "Menu 11" each time, the function key as 100 + 12; no name, no entry.
    EXPECT_EQ(run.Records[2], B({6, '?', 7}) + QByteArray("\xAB Wine").leftJustified(16, ' ') + B({11}) +
                                  QByteArray("Menu 11").leftJustified(16, ' ') + B({11}) +
                                  QByteArray("Menu 11").leftJustified(16, ' ') + B({112}) +
                                  QByteArray("Void").leftJustified(16, ' '));
    EXPECT_EQ(run.Records[3], B({6, 0x7E, 0x7E, 0}) +
                                  Codes({20003, 12, 40005, 13, 40008, 30007, 30007, 30011, 30011, 50012, 50400, 20007,
                                         20008, 20}));
    EXPECT_EQ(run.Keys->Keys[12].Type, 22);
    EXPECT_EQ(run.Keys->Keys[239].Type, 31);
    EXPECT_EQ(run.Log.size(), 1);

    // Version 30206: function-key names in the '|' table, the first table marked '}'.
    THandheldRun newer = Handheld(*pad, 15, 30206);
    ASSERT_EQ(newer.Records.size(), 5);
    EXPECT_EQ(newer.Records[2].left(2), B({6, '}'}));
    EXPECT_EQ(newer.Records[3], B({6, '|', 12}) + QByteArray("Void").leftJustified(16, ' '));

    // A gateway: no opening, no function keys, messages without the leading 6, then 'R'.
    THandheldRun gateway = Handheld(*pad, 9);
    EXPECT_EQ(gateway.Records.last(), "R");
    EXPECT_EQ(gateway.Records[gateway.Records.size() - 2].left(2), B({0x7E, 0}));

    // 127 codes: a list of 126 with continuation 0, then one with 1.
    auto many = MenuKeypad();
    AddMenu(*many, 0, 1, "All");
    for (int i = 0; i < 126; ++i)
        Item(*many, i, 1, 1000 + i);
    THandheldRun lists = Handheld(*many, 9);
    ASSERT_EQ(lists.Records.size(), 3);
    EXPECT_EQ(lists.Records[0].size(), 2 + 2 * 126);
    EXPECT_EQ(lists.Records[0].left(4), B({0x7E, 0}) + U16(20001));
    EXPECT_EQ(lists.Records[1], B({0x7E, 1}) + U16(1125));
}

// Category menus: a product-linked category gets its key and link menu except on a handheld;
// a link of exactly 20000 gets nothing.
TEST(MenuLinks, CategoryMenusAndLinkKeys)
{
    const auto tables = Tables();
    for (int type : {9, 15}) {
        TCategoryList categories = BuildCategoryList(tables.get());
        EXPECT_EQ(categories[5].LinkName, "Sides");
        EXPECT_EQ(categories[7].LinkName, "Cola");
        TLinkList links;
        int next = 2;
        links.AddLink(1, "Top", 0, false);
        ASSERT_TRUE(AddCategoryMenu(1, 5, categories, true, next, links, type, 0));
        EXPECT_EQ(categories[5].MenuNumber, 2);
        EXPECT_EQ(categories[6].MenuNumber, 3);
        EXPECT_FALSE(AddCategoryMenu(1, 7, categories, true, next, links, type, 0)); // no products
        links.AddLink(1, "", 0, false);
        links.AddItem(20, "Chips");
        AddCategoryLinkKey(6, categories, next, links, type);
        AddCategoryLinkKey(7, categories, next, links, type);
        EXPECT_EQ(categories[7].MenuNumber, 4); // given, though it has no products
        EXPECT_EQ(categories[7].LinkMenuNumber, type == 15 ? 0 : 5) << type;
        EXPECT_TRUE(links.Links[0].Items.back().Keys.size() == (type == 15 ? 0u : 1u)) << type;
    }
}

// A class-7 keypad with key pictures: the picture numbers in the two picture messages, the
// graphics not yet on the till sent, the graphics list given back; a handheld's keypad ends
// with its end message after 'R'.
TEST(KeypadGraphics, KeypadDownloadSendsPicturesAndHandheldEnd)
{
    QTemporaryDir dir;
    TKeypadInput in;
    in.Files = {dir.filePath("Graphics"), dir.filePath("Cache")};
    QDir().mkpath(in.Files.GraphicsFolder);
    QFile f(QDir(in.Files.GraphicsFolder).filePath("k.raw"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300, 'k'));
    f.close();
    in.Graphics = std::make_shared<TGraphicTable>(TGraphicTable{{4, Graphic(4, "k.raw", 0)}, {8, Graphic(8, "gone.raw", 0)}});
    in.Record = Terminal(5, 12);
    in.Record.Version = 600;
    in.Record.GraphicList[0][0] = 9; // held in slot 2, not used any more
    in.Record.GraphicList[0][1] = 2;
    in.Record.NextGraphicSlot = 3;
    InitLocationRecord(in.Location);
    in.Location.ID = 1;
    in.Levels = {4, 1, 2, 3, 4};
    in.Lookups = std::make_shared<TKeypadLookups>();
    auto pad = std::make_shared<KeypadStruct>();
    InitNewKeypadRecord(*pad, nullptr);
    ClearKeypadKeys(*pad);
    pad->ID = 2;
    pad->Kind = 7;
    pad->Keys[10].Type = 6;
    pad->Keys[10].Graphic = 4;
    pad->Keys[257].Graphic = 4;
    pad->Keys[11].Type = 6;
    pad->Keys[11].Graphic = 8; // its file is missing
    in.Keypad = pad;
    test::TRecordingPath path;
    TRecordSender out(path, 5, KDMStruct{});
    QStringList log;
    std::optional<TillStruct> graphics;
    ASSERT_EQ(SendKeypadUpdate(out, in, log, nullptr, &graphics), TKeypadResult::Sent) << log.join('\n').toStdString();
    const QList<QByteArray> got = path.Bytes();
    // Slot 3 (numbers 15 to 21), variant 0: 15.
    const qsizetype data = got.indexOf(B({1, 4, 15}) + U16(0) + QByteArray(251, 'k'));
    ASSERT_GE(data, 0);
    EXPECT_EQ(got[data + 1], B({1, 4, 15}) + U16(251) + QByteArray(49, 'k'));
    EXPECT_EQ(got[data + 2], B({1, 4, 15}));
    QByteArray first = B({1, 6}) + U16(0) + QByteArray(252, '\0');
    first[4 + 10] = 15;
    first[4 + 11] = 22;
    QByteArray second = B({1, 6}) + U16(252) + QByteArray(10, '\0');
    second[4 + 5] = 15;
    EXPECT_EQ(got[data + 3], first);
    EXPECT_EQ(got[data + 4], second);
    EXPECT_TRUE(got.contains("R"));
    ASSERT_TRUE(graphics);
    EXPECT_EQ(graphics->GraphicList[0][0], 4);
    EXPECT_EQ(graphics->GraphicList[0][1], 3);
    // The graphic not delivered keeps its mark: the next download sends it again.
    EXPECT_EQ(B({graphics->GraphicList[1][0], graphics->GraphicList[1][1], graphics->GraphicList[1][2]}), B({8, 4, 1}));
    EXPECT_EQ(graphics->GraphicList[2][0], 0);
    EXPECT_EQ(graphics->NextGraphicSlot, 5);
    EXPECT_TRUE(log.contains("Unable to open graphics file gone.raw"));

    // Again with the list the till now holds: the picture is not sent again.
    CopyTerminalGraphicList(*graphics, in.Record);
    test::TRecordingPath again;
    TRecordSender out2(again, 5, KDMStruct{});
    ASSERT_EQ(SendKeypadUpdate(out2, in, log, nullptr, &graphics), TKeypadResult::Sent);
    EXPECT_EQ(again.Bytes().indexOf(B({1, 4, 15})), -1);
    EXPECT_EQ(log.count("Unable to open graphics file gone.raw"), 2);
    EXPECT_TRUE(again.Bytes().contains(first));

    // A handheld: the menus, its function keys as class 1, 'R', then 6 126 126 0 as type 19.
    auto menus = MenuKeypad();
    AddMenu(*menus, 0, 1, "All");
    std::strcpy(Item(*menus, 0, 1, 50003).Key.Label, "Total");
    Item(*menus, 0, 1, 50003).Key.Type = 5;
    TKeypadInput hand = in;
    hand.Record = Terminal(5, 15);
    hand.Record.Version = 600;
    hand.Keypad = std::shared_ptr<KeypadStruct>(std::move(menus));
    test::TRecordingPath third;
    TRecordSender out3(third, 5, KDMStruct{});
    ASSERT_EQ(SendKeypadUpdate(out3, hand, log), TKeypadResult::Sent);
    const QList<test::SentRecord> records = third.Records();
    ASSERT_GE(records.size(), 4);
    EXPECT_EQ(records[0].Bytes, B({6, 0x7F, 0, 1}));
    EXPECT_EQ(records.last().Bytes, B({6, 0x7E, 0x7E, 0}));
    EXPECT_EQ(records.last().Type, 19);
    EXPECT_EQ(records[records.size() - 2].Bytes, "R");
    bool keyThree = false;
    for (const test::SentRecord& r : records)
        if (r.Bytes.startsWith('K') && r.Bytes.contains(B({3, 5, 0, 0})))
            keyThree = true;
    EXPECT_TRUE(keyThree);
}
