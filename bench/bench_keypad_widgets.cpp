// Reading a menu board's settings as the downloads do: 12 properties of each of 100 text
// widgets through GetWidgetPropertyValue (stored XML), against reading the same values from a
// plain map in the same run. And a board's widgets as each menu-board download takes them: from
// the shared copy of every board's widgets, against a database read per download.

#include "framework/xml_access.h"
#include "objects/venue/keypad_widget.h"
#include "support/objects_database.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

const char* const kNames[] = {"FONTID", "FONTCOLOUR", "FONTCOLOUR16", "COLOUR", "COLOUR16", "HORIZALIGNINDEX",
                              "VERTALIGNINDEX", "ACCEPTFOCUS", "SHOWPRICE", "IMAGEINDEX", "USETERMDESCRIPTION", "STOCKIDLIST"};

std::vector<std::unique_ptr<bv::TKeypadWidget>>& Widgets()
{
    static std::vector<std::unique_ptr<bv::TKeypadWidget>> widgets = [] {
        std::vector<std::unique_ptr<bv::TKeypadWidget>> list;
        for (int i = 0; i < 100; ++i) {
            bv::TMyTextObjectXML x;
            x.FontID = i;
            x.FontColour = 0xFFFFFF;
            x.FontColor16 = bv::Color24BitTo16Bit(0xFFFFFF);
            x.StockIDList = QStringLiteral("%1;4").arg(i);
            auto w = std::make_unique<bv::TKeypadWidget>();
            w->WidgetTypeID = 5;
            w->PropertiesDataXML = x.GetXML();
            list.push_back(std::move(w));
        }
        return list;
    }();
    return widgets;
}

void BM_GetWidgetPropertyValue(benchmark::State& state)
{
    auto& widgets = Widgets();
    QStringList names;
    for (const char* n : kNames)
        names << QString::fromLatin1(n);
    for (auto _ : state)
        for (auto& w : widgets)
            for (const QString& n : names)
                benchmark::DoNotOptimize(w->GetWidgetPropertyValue(n));
    state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_GetWidgetPropertyValue);

void BM_MapBaseline(benchmark::State& state)
{
    std::vector<QHash<QString, QString>> maps;
    QStringList names;
    for (const char* n : kNames)
        names << QString::fromLatin1(n);
    for (auto& w : Widgets()) {
        QHash<QString, QString> m;
        for (const QString& n : names)
            m.insert(n, w->GetWidgetPropertyValue(n));
        maps.push_back(m);
    }
    for (auto _ : state)
        for (const auto& m : maps)
            for (const QString& n : names)
                benchmark::DoNotOptimize(m.value(n));
    state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_MapBaseline);

// 20 boards of 100 text widgets; each pass takes board 7's widgets and their 12 settings.
void BoardWidgets(benchmark::State& state, bool shared)
{
    bv::bench::ObjectsDatabase db;
    bv::ClearKeypadWidgetCache();
    bv::TMyTextObjectXML x;
    x.FontColour = 0xFFFFFF;
    for (int board = 1; board <= 20; ++board) {
        bv::TmgrKeypadWidget list;
        list.ReferenceKeypadID = board;
        for (int i = 0; i < 100; ++i) {
            bv::TKeypadWidget* w = list.Add();
            w->SequenceNumber = 13 + i;
            w->WidgetTypeID = 5;
            x.FontID = i;
            w->PropertiesDataXML = x.GetXML();
            w->SetChanged();
        }
        list.SetChanged();
        list.Save();
    }
    QStringList names;
    for (const char* n : kNames)
        names << QString::fromLatin1(n);
    const qint64 reads = bv::KeypadWidgetCacheLoads();
    for (auto _ : state) {
        bv::TmgrKeypadWidget widgets;
        widgets.Flt()->KeypadID = 7;
        if (shared)
            widgets.LoadShared();
        else
            widgets.Load();
        for (int i = 0; i < widgets.GetCount(); ++i)
            for (const QString& n : names)
                benchmark::DoNotOptimize(widgets.GetItem(i)->GetWidgetPropertyValue(n));
        if (widgets.GetCount() != 100)
            state.SkipWithError("board 7 not read whole");
    }
    state.counters["shared_reads"] = double(bv::KeypadWidgetCacheLoads() - reads);
    bv::ClearKeypadWidgetCache();
}
void BM_BoardWidgetsShared(benchmark::State& state) { BoardWidgets(state, true); }
void BM_BoardWidgetsFromDatabase(benchmark::State& state) { BoardWidgets(state, false); }
BENCHMARK(BM_BoardWidgetsShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardWidgetsFromDatabase)->Unit(benchmark::kMillisecond);

} // namespace
