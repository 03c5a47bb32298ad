#include "downloads/menuboard_widgets.h"

#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "objects/stock/stock.h"
#include "objects/stock/stock_stub.h"
#include "objects/venue/keypad_widget.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace bv {

namespace {

constexpr int kTextLimit = 221;
constexpr int kRingLimit = 30; // 14 + 8 n stays within a message
constexpr int kPictureKind = 1;
constexpr int kFontKind = 4;

std::vector<int> Numbers(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[ ,;:]"));
    std::vector<int> numbers;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
        numbers.push_back(part.toInt());
    return numbers;
}

struct TRingEntry {
    int Graphic = 0;
    int Label = 0; // the product label's sequence number (linked pictures)
};

struct TGeometry {
    int WidgetTypeID = 0, WLeft = 0, WTop = 0, Width = 0, Height = 0, SequenceNumber = 0;
};

class TMenuboardRun {
public:
    TMenuboardRun(TRecordSender& out, qint32 kind, TGraphicSlotTable& table, const TillStruct& terminal,
                  const TGraphicTable* graphics, bool database, QStringList& log)
        : out_(out), kind_(kind), table_(table), terminal_(terminal), graphics_(graphics), database_(database), log_(log)
    {
    }

    bool Send(const QByteArray& record) { return out_.Counted(kind_, counter_, record, 0); }

    quint8 Picture(int id, int sizeCode, int height, int width, int kind)
    {
        if (id <= 0)
            return 0;
        return AssignGraphicPicture(quint32(id), sizeCode, table_, terminal_, height, width, kind, graphics_, database_,
                                    log_);
    }

    QByteArray Head(const TGeometry& g, int sequence, int type) const
    {
        QByteArray r("\x09\x01\x01", 3);
        AppendU16(r, quint16(g.WTop));
        AppendU16(r, quint16(g.WLeft));
        AppendU16(r, quint16(g.Height));
        AppendU16(r, quint16(g.Width));
        AppendU16(r, quint16(sequence));
        r += char(type);
        return r;
    }

    bool Ring(const TGeometry& g, const std::vector<TRingEntry>& entries, bool linked)
    {
        std::vector<TRingEntry> ring = entries;
        if (ring.size() > size_t(kRingLimit)) {
            log_ << QStringLiteral("Menu board of Terminal#%1: widget %2 has %3 pictures, the first %4 are sent")
                        .arg(terminal_.Number)
                        .arg(g.SequenceNumber)
                        .arg(ring.size())
                        .arg(kRingLimit);
            ring.resize(size_t(kRingLimit));
        }
        const int n = int(ring.size());
        const int first = counter65535_;
        for (int k = 0; k < n; ++k) {
            const int number = counter65535_--;
            QByteArray r = Head(g, number, g.WidgetTypeID);
            AppendU16(r, Picture(ring[size_t(k)].Graphic, 6, g.Height, g.Width, kPictureKind));
            AppendU16(r, quint16(linked ? ring[size_t(k)].Label : 0));
            AppendU16(r, quint16(k == n - 1 ? first : counter65535_));
            r += char(cycle_);
            r += char(k == 0 ? 1 : 0);
            if (!Send(r.leftJustified(14 + 8 * n, '\0')))
                return false;
        }
        return true;
    }

    TRecordSender& out_;
    qint32 kind_;
    qint32 counter_ = 0;
    TGraphicSlotTable& table_;
    const TillStruct& terminal_;
    const TGraphicTable* graphics_;
    bool database_;
    QStringList& log_;
    int counter65535_ = 65535;
    quint8 cycle_ = 0;
};

} // namespace

int TMenuboardWidget::Property(const char* name) const
{
    return Text(name).trimmed().toInt();
}

QString TMenuboardWidget::Text(const char* name) const
{
    const auto it = Properties.find(QLatin1String(name));
    return it == Properties.end() ? QStringLiteral("0") : it->second;
}

const std::vector<const char*>& MenuboardPropertyNames()
{
    static const std::vector<const char*> names{
        "BRUSHCOLOUR16", "PENCOLOUR16", "PENWIDTH", "FONTID", "FONTCOLOUR16", "HORIZALIGNINDEX", "VERTALIGNINDEX",
        "COLOUR16", "USETERMDESCRIPTION", "STOCKIDLIST", "ACCEPTFOCUS", "IMAGEINDEX", "VIDEOFRAMES", "FRAMESPERSECOND",
        "ORIENTATION", "BGCOLOUR16", "CYCLETIME"};
    return names;
}

bool SendMenuboardWidgets(TRecordSender& out, qint32 kind, const TMenuboardInput& in, TGraphicSlotTable& table,
                          const TillStruct& terminal, const TGraphicTable* graphics, bool database, int& rotation,
                          QStringList& log)
{
    TMenuboardRun run(out, kind, table, terminal, graphics, database, log);
    std::vector<TRingEntry> linked;
    std::optional<TGeometry> area;
    for (const TMenuboardWidget& w : in.Widgets) {
        const TGeometry g{w.WidgetTypeID, w.WLeft, w.WTop, w.Width, w.Height, w.SequenceNumber};
        QByteArray r = run.Head(g, w.SequenceNumber, w.WidgetTypeID);
        switch (w.WidgetTypeID) {
        case 1:
        case 2:
        case 3:
            AppendU16(r, quint16(w.Property("BRUSHCOLOUR16")));
            AppendU16(r, quint16(w.Property("PENCOLOUR16")));
            r += char(w.Property("PENWIDTH"));
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: {
            const bool timer = w.WidgetTypeID == 6;
            r += char(run.Picture(w.Property("FONTID"), 1, 0, 0, kFontKind));
            const std::vector<int> numbers = Numbers(w.Text("STOCKIDLIST"));
            std::array<int, 3> plus{};
            std::array<quint8, 3> fonts{};
            if (!timer)
                for (size_t i = 0; i < 3; ++i) {
                    const int stock = i * 2 < numbers.size() ? numbers[i * 2] : 0;
                    if (stock != 0)
                        if (const auto it = in.StockPLUs.find(stock); it != in.StockPLUs.end())
                            plus[i] = it->second;
                    if (plus[i] != 0)
                        fonts[i] = run.Picture(i * 2 + 1 < numbers.size() ? numbers[i * 2 + 1] : 0, 1, 0, 0, kFontKind);
                }
            for (quint8 f : fonts)
                r += char(f);
            AppendU16(r, quint16(w.Property("FONTCOLOUR16")));
            const int h = w.Property("HORIZALIGNINDEX"), v = w.Property("VERTALIGNINDEX");
            AppendU16(r, quint16((h == 0 ? 8 : h == 1 ? 4 : 2) | (v == 0 ? 64 : v == 1 ? 32 : 16)));
            AppendU16(r, quint16(w.Property("COLOUR16")));
            if (timer) {
                const int a = !numbers.empty() ? numbers[0] & 0xFFFF : 0;
                const int b = numbers.size() > 1 ? numbers[1] & 0xFFFF : 0;
                r += char(a >> 8);
                r += char(a & 0xFF);
                AppendU16(r, quint16(b));
                AppendU16(r, 0);
            } else {
                for (int plu : plus)
                    AppendU16(r, quint16(plu));
            }
            r += char(w.Property("USETERMDESCRIPTION"));
            r += ToWin1252(w.Data).left(kTextLimit);
            r += char(0);
            if (!timer && w.Property("ACCEPTFOCUS") != 0) {
                const int index = w.Property("IMAGEINDEX");
                const int plu = plus[size_t(index == 1 ? 0 : index == 2 ? 1 : 2)];
                if (plu != 0)
                    if (const auto it = in.PLUGraphics.find(plu); it != in.PLUGraphics.end())
                        linked.push_back({it->second, w.SequenceNumber});
            }
            break;
        }
        case 9:
            AppendU16(r, run.Picture(w.Data.trimmed().toInt(), 6, w.Height, w.Width, kPictureKind));
            r += QByteArray(5, '\0');
            r += char(1);
            break;
        case 10:
            area = g;
            continue;
        case 11: {
            std::vector<TRingEntry> slides;
            for (int id : Numbers(w.Data))
                slides.push_back({id, 0});
            if (!slides.empty() && !run.Ring(g, slides, false))
                return false;
            continue;
        }
        case 12:
            AppendU16(r, run.Picture(w.Data.trimmed().toInt(), 6, w.Height, w.Width, kPictureKind));
            AppendU16(r, quint16(w.Property("VIDEOFRAMES")));
            AppendU16(r, quint16(w.Property("FRAMESPERSECOND")));
            break;
        case 13: {
            const int orientation = w.Property("ORIENTATION");
            if (orientation != 0)
                rotation = 90;
            if (!run.Send(QByteArray("\x09\x01\x02", 3) + char(orientation & 0xFF)))
                return false;
            TGeometry b = g;
            if (orientation != 0) {
                b.WTop = 0;
                b.WLeft = 0;
                std::swap(b.Height, b.Width);
            }
            r = run.Head(b, 0, 1);
            AppendU16(r, quint16(w.Property("BGCOLOUR16")));
            AppendU16(r, quint16(w.Property("BGCOLOUR16")));
            r += char(1);
            run.cycle_ = quint8(w.Property("CYCLETIME") & 0xFF);
            break;
        }
        default:
            continue;
        }
        if (!run.Send(r))
            return false;
    }
    if (area && area->SequenceNumber != 0 && !linked.empty() && !run.Ring(*area, linked, true))
        return false;
    return true;
}

TMenuboardInput LoadMenuboardWidgets(int keypadID, int organisationID)
{
    TMenuboardInput in;
    TmgrKeypadWidget widgets;
    widgets.Flt()->KeypadID = keypadID;
    widgets.LoadShared(); // every menu board showing it asks for the same rows
    widgets.SortBySequenceNumber();
    std::set<int> stocks;
    for (int i = 0; i < widgets.GetCount(); ++i) {
        const TKeypadWidget& k = *widgets.GetItem(i);
        TMenuboardWidget w;
        w.SequenceNumber = k.SequenceNumber;
        w.WidgetTypeID = k.WidgetTypeID;
        w.WLeft = k.WLeft;
        w.WTop = k.WTop;
        w.Width = k.Width;
        w.Height = k.Height;
        w.Data = k.Data;
        for (const char* name : MenuboardPropertyNames()) {
            QString value = QStringLiteral("0");
            try {
                value = k.GetWidgetPropertyValue(QLatin1String(name));
            } catch (const std::exception&) {
            }
            w.Properties[QLatin1String(name)] = value;
        }
        if (w.WidgetTypeID >= 4 && w.WidgetTypeID <= 8 && w.WidgetTypeID != 6) {
            const std::vector<int> numbers = Numbers(w.Text("STOCKIDLIST"));
            for (size_t j = 0; j < numbers.size() && j < 6; j += 2)
                if (numbers[j] != 0)
                    stocks.insert(numbers[j]);
        }
        in.Widgets.push_back(std::move(w));
    }
    for (int id : stocks) {
        TStockStub stub;
        stub.ID = id;
        stub.Load();
        if (!stub.DB()->IsLoaded() || stub.PLU <= 0)
            continue;
        in.StockPLUs[id] = stub.PLU;
        TStock item;
        item.PLU = stub.PLU;
        item.OrganizationID = organisationID;
        item.LoadByKey = true;
        item.Load();
        if (item.DB()->IsLoaded())
            in.PLUGraphics[stub.PLU] = item.KeypadGraphicID;
    }
    return in;
}

} // namespace bv
