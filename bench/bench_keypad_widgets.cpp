// Reading a menu board's settings as the downloads do: 12 properties of each of 100 text
// widgets through GetWidgetPropertyValue (stored XML), against reading the same values from a
// plain map in the same run.

#include "framework/xml_access.h"
#include "objects/venue/keypad_widget.h"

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

} // namespace
