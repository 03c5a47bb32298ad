#include "objects/venue/keypad_widget.h"

#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/table_state.h"
#include "framework/xml_access.h"

#include <atomic>
#include <mutex>

namespace bv {

int MenuboardWidgetTypeEnumToInteger(TMenuboardWidgetType type) { return int(type) + 1; }

TMenuboardWidgetType IntegerToMenuboardWidgetTypeEnum(int value)
{
    return value >= 1 && value <= 13 ? TMenuboardWidgetType(value - 1) : wtBackground;
}

TMenuboardGenericObject MenuboardGenericObjectOf(TMenuboardWidgetType type)
{
    if (type <= wtCirlce)
        return moShape;
    if (type <= wtClockLabel)
        return moText;
    if (type <= wtVideo)
        return moMultimedia;
    return moNone;
}

int Color24BitTo16Bit(int colour)
{
    const quint32 c = quint32(colour);
    return int(((c >> 19) & 0x1F) | ((c & 0xFC00) >> 5) | ((c & 0xF8) << 8));
}

const TDeclaration<TKeypadWidget>& TKeypadWidget::Declaration()
{
    static const auto d = [] {
        using W = TKeypadWidget;
        TDeclaration<W> d("tblKeypadWidget");
        d.Integer("KeypadID", &W::KeypadID)
            .Integer("SequenceNumber", &W::SequenceNumber)
            .Text("Description", &W::Description)
            .Integer("WidgetTypeID", &W::WidgetTypeID)
            .Integer("WLeft", &W::WLeft)
            .Integer("WTop", &W::WTop)
            .Integer("Width", &W::Width)
            .Integer("Height", &W::Height)
            .Text("PropertiesData", &W::PropertiesData)
            .Text("Data", &W::Data)
            .Text("PropertiesDataXML", &W::PropertiesDataXML);
        return d;
    }();
    return d;
}

TKeypadWidget::TKeypadWidget() = default;
TKeypadWidget::~TKeypadWidget() = default;

bool TKeypadWidget::Save()
{
    if (KeypadID == 0)
        if (auto* list = dynamic_cast<TmgrKeypadWidget*>(Manager()))
            KeypadID = list->ReferenceKeypadID;
    return TDeclaredObject::Save();
}

void TKeypadWidget::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* w = dynamic_cast<const TKeypadWidget*>(source); w && w != this) {
        xml_ = w->xml_;
        xmlSource_ = w->xmlSource_;
        xmlType_ = w->xmlType_;
        list_ = w->list_;
        listSource_ = w->listSource_;
    }
}

TMenuboardGenericObject TKeypadWidget::WidgetTypeIDAsMenuboardGenericObject() const
{
    return MenuboardGenericObjectOf(WidgetTypeIDAsMenuboardWidgetType());
}

namespace {

std::unique_ptr<TXMLAccess> XmlClassOf(TMenuboardGenericObject kind)
{
    switch (kind) {
    case moShape: return std::make_unique<TMyShapeObjectXML>();
    case moText: return std::make_unique<TMyTextObjectXML>();
    case moMultimedia: return std::make_unique<TMyImageObjectXML>();
    default: return std::make_unique<TMyMenuboardObjectXML>();
    }
}

// Positions in the comma list; the multimedia list is written frames first, rate second.
int ListPosition(TMenuboardGenericObject kind, const QString& name)
{
    static const char* const shape[] = {"PENWIDTH", "PENCOLOUR", "PENCOLOUR16", "BRUSHCOLOUR", "BRUSHCOLOUR16"};
    static const char* const text[] = {"FONTID", "FONTCOLOUR", "FONTCOLOUR16", "COLOUR", "COLOUR16", "HORIZALIGNINDEX",
                                       "VERTALIGNINDEX", "ACCEPTFOCUS", "SHOWPRICE", "IMAGEINDEX", "USETERMDESCRIPTION",
                                       "STOCKIDLIST"};
    static const char* const media[] = {"VIDEOFRAMES", "FRAMESPERSECOND"};
    static const char* const board[] = {"ORIENTATION", "BGCOLOUR", "BGCOLOUR16", "CYCLETIME"};
    auto find = [&](const char* const* names, int count) {
        for (int i = 0; i < count; ++i)
            if (name == QLatin1String(names[i]))
                return i;
        return -1;
    };
    switch (kind) {
    case moShape: return find(shape, 5);
    case moText: return find(text, 12);
    case moMultimedia: return find(media, 2);
    default: return find(board, 4);
    }
}

} // namespace

QString TKeypadWidget::GetWidgetPropertyValue(const QString& name) const
{
    const TMenuboardGenericObject kind = WidgetTypeIDAsMenuboardGenericObject();
    QString value;
    if (!PropertiesDataXML.isEmpty()) {
        if (!xml_ || xmlType_ != int(kind) || xmlSource_ != PropertiesDataXML) {
            std::shared_ptr<TXMLAccess> parsed = XmlClassOf(kind);
            parsed->SetXML(PropertiesDataXML); // throws before the cache is touched
            xml_ = std::move(parsed);
            xmlSource_ = PropertiesDataXML;
            xmlType_ = int(kind);
        }
        // The XML keeps the 16-bit font colour under its own spelling.
        const bool fontColour16 = kind == moText && name.compare(QLatin1String("FONTCOLOUR16"), Qt::CaseInsensitive) == 0;
        value = xml_->GetValue(fontColour16 ? QStringLiteral("FontColor16") : name);
    } else {
        if (listSource_ != PropertiesData || (list_.isEmpty() && !PropertiesData.isEmpty())) {
            list_ = PropertiesData.split(QLatin1Char(','));
            listSource_ = PropertiesData;
        }
        const int at = ListPosition(kind, name);
        if (at >= 0 && at < list_.size())
            value = list_.at(at);
    }
    return value.isEmpty() ? QStringLiteral("0") : value;
}

const TFilterDeclaration<TfltKeypadWidget, TKeypadWidget>& TfltKeypadWidget::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltKeypadWidget, TKeypadWidget> d;
        d.Equal("KeypadID", &TfltKeypadWidget::KeypadID, [](const TKeypadWidget& w) { return w.KeypadID; });
        return d;
    }();
    return d;
}

void TmgrKeypadWidget::SortBySequenceNumber()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        auto* x = dynamic_cast<const TKeypadWidget*>(a);
        auto* y = dynamic_cast<const TKeypadWidget*>(b);
        if (!x || !y)
            return 0;
        return x->SequenceNumber < y->SequenceNumber ? -1 : x->SequenceNumber > y->SequenceNumber ? 1 : 0;
    });
}

namespace {

// Every board's widgets as last read, with their settings parsed; kept to the end of the
// program (freed at static destruction it would reach a database layer already gone).
struct TWidgetCache {
    std::mutex Mutex;
    std::unique_ptr<TmgrKeypadWidget> List;
    QDateTime Since;
    QString Database; // whose rows they are
    std::atomic<qint64> Loads{0};
};

TWidgetCache& WidgetCache()
{
    static auto* cache = new TWidgetCache;
    return *cache;
}

QString DatabaseOf(const TDatabaseDirector& director)
{
    const TDatabaseSettings& s = director.Settings();
    return QStringLiteral("%1|%2|%3|%4|%5").arg(int(s.Engine)).arg(s.File, s.Host).arg(s.Port).arg(s.Database);
}

// A change stamped in the same clock tick as the load counts: the load may have missed it.
bool Stale(const TWidgetCache& c, TDatabaseDirector& director)
{
    if (!c.List || !c.Since.isValid() || c.Database != DatabaseOf(director))
        return true;
    const QDateTime changed = director.TableStates().LastChanged(QStringLiteral("tblKeypadWidget"));
    return changed.isValid() && changed >= c.Since;
}

} // namespace

void TmgrKeypadWidget::LoadShared()
{
    TDatabaseDirector* director = BoDirector();
    if (!director || !director->ChangeTracking) {
        Load();
        return;
    }
    TWidgetCache& c = WidgetCache();
    std::lock_guard lock(c.Mutex);
    if (Stale(c, *director)) {
        auto list = std::make_unique<TmgrKeypadWidget>();
        list->Load();
        if (!list->IsLoaded()) {
            Load(); // the shared read failed: this list reads its own rows
            return;
        }
        ++c.Loads;
        for (int i = 0; i < list->GetCount(); ++i) {
            try {
                list->GetItem(i)->GetWidgetPropertyValue(QStringLiteral("ORIENTATION")); // parses once here
            } catch (const std::exception&) {
            }
        }
        c.Since = list->DB()->LastLoad();
        c.Database = DatabaseOf(*director);
        c.List = std::move(list);
    }
    Clear();
    for (int i = 0; i < c.List->GetCount(); ++i)
        LoadFromReferenceObject(c.List->GetItem(i));
    DB()->SetLoaded();
}

qint64 KeypadWidgetCacheLoads()
{
    return WidgetCache().Loads.load();
}

void ClearKeypadWidgetCache()
{
    TWidgetCache& c = WidgetCache();
    std::lock_guard lock(c.Mutex);
    c.List.reset();
    c.Since = {};
}

} // namespace bv
