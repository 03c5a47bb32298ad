#include "forms/area_texts.h"

#include "core/list_struct.h"
#include "core/record_layouts.h"
#include "platform/text8.h"

#include <QRegularExpression>
#include <cstdlib>

namespace bv {

QString MemoToRecord(const QString& editorText)
{
    QString t = editorText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString RecordToMemo(const QString& recordText)
{
    QString t = recordText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

int RecordLength(const QString& editorText)
{
    return int(editorText.size() + editorText.count(QLatin1Char('\n')));
}

QString WrapMemoText(const QString& text, int width, int* caret)
{
    QString t = text;
    if (width <= 0)
        return t;
    qsizetype start = 0;
    while (start <= t.size()) {
        qsizetype end = t.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last)
            end = t.size();
        if (end - start > width) {
            // The rest of the line moves in front of the next one: the line break moves up.
            const qsizetype cut = start + width;
            if (last)
                t.insert(cut, QLatin1Char('\n'));
            else {
                t.remove(end, 1);
                t.insert(cut, QLatin1Char('\n'));
            }
            start = cut + 1;
            continue;
        }
        if (last)
            break;
        start = end + 1;
    }
    if (caret && *caret >= 0 && *caret < t.size() && t[*caret] == QLatin1Char('\n'))
        ++*caret;
    return t;
}

QList<TInsertItem> HeaderMenuItems()
{
    return {
        {QStringLiteral("Insert <ITEM #>"), QStringLiteral("<Item_#>")},
        {QStringLiteral("Insert <RECEIPT #>"), QStringLiteral("<Rct_#>")},
        {QStringLiteral("Insert <TERMINAL ID>"), QStringLiteral("<Term_ID>")},
        {QStringLiteral("Insert <TERMINAL NAME>"), QStringLiteral("<Term_Name>")},
        {QStringLiteral("Insert <DATE>"), QStringLiteral("<DDMMMYY>")},
        {QStringLiteral("Insert <TIME>"), QStringLiteral("<HH:MM>")},
        {QStringLiteral("Insert <TIME/SEC>"), QStringLiteral("<HH:MM:SS>")},
        {QStringLiteral("Insert <MEMBER ID>"), QStringLiteral("<Mem_ID>")},
        {QStringLiteral("Insert <MEMBER NAME>"), QStringLiteral("<Mem_Name>")},
        {QStringLiteral("Insert <CLERK ID>"), QStringLiteral("<Clerk_ID>")},
        {QStringLiteral("Insert <CLERK NAME>"), QStringLiteral("<Clerk_Name>")},
        {QStringLiteral("Insert <COVERS>"), QStringLiteral("<Covers>")},
        {QStringLiteral("Insert <PRINT JOB9999>"), QStringLiteral("<Print Job9999>")},
        {QStringLiteral("Insert <PRINT JOB999>"), QStringLiteral("<Print Job999>")},
        {QStringLiteral("Insert <PRINT JOB99>"), QStringLiteral("<Print Job99>")},
    };
}

QList<TInsertItem> TrailerMenuItems()
{
    QList<TInsertItem> items = HeaderMenuItems();
    items[13].first = QStringLiteral("Insert <PRINTJOB999>");
    items += {
        {QStringLiteral("Insert ~K, Journal printer only"), QStringLiteral("~K")},
        {QStringLiteral("Insert ~P, Kitchen printer line ignore"), QStringLiteral("~P")},
        {QStringLiteral("Insert ~R, Journal printer ignore"), QStringLiteral("~R")},
        {QStringLiteral("Insert ~E, Member sales only"), QStringLiteral("~E")},
        {QStringLiteral("Insert ~X, Creditcard only"), QStringLiteral("~X")},
        {QStringLiteral("Insert ~$, Print foreign currency"), QStringLiteral("~$")},
        {QStringLiteral("Insert ~G, Print group totals"), QStringLiteral("~G")},
    };
    return items;
}

QList<TInsertItem> IdleMenuItems()
{
    return {
        {QStringLiteral("Insert <DATE>"), QStringLiteral("<DDMMMYY>")},
        {QStringLiteral("Insert <TIME>"), QStringLiteral("<HH:MM>")},
        {QStringLiteral("Insert <TIME/SEC>"), QStringLiteral("<HH:MM:SS>")},
    };
}

QList<TInsertItem> EpsonMenuItems()
{
    QList<TInsertItem> items;
    const char* const codes[][2] = {
        {"\\1B\\21\\20", "Double width"}, {"\\1B\\21\\10", "Double height"}, {"\\1B\\72\\01", "Colour on"},
        {"\\1B\\72\\00", "Colour off"},   {"\\1B\\21\\80", "Underline"},     {"\\1B\\21\\08", "Reverse print"},
        {"\\1D\\56\\01", "Partial cut"},  {"\\1D\\56\\00", "Full cut"},      {"\\1B\\21\\00", "Normal print"},
    };
    for (const auto& c : codes)
        items.append({QStringLiteral("Insert %1, %2").arg(QLatin1String(c[0]), QLatin1String(c[1])), QLatin1String(c[0])});
    return items;
}

QString PriceLevelText(const ListStruct* names, int level)
{
    QString name;
    if (const char* r = names ? GetListRecord(quint32(level), names) : nullptr)
        name = ReadField(reinterpret_cast<const PriceLevelNameStruct*>(r)->Name);
    else
        name = QStringLiteral("Price Level ") + QString::number(level);
    return QString::number(level) + QLatin1Char('-') + name;
}

QList<TLevelChoice> LevelChoices(const ListStruct* names, const ListStruct* discounts, int level)
{
    QList<TLevelChoice> choices{{PriceLevelText(names, level), level}};
    for (quint32 cursor = 0; const char* r = discounts ? NextRecordPtr(cursor, discounts) : nullptr;) {
        const auto* d = reinterpret_cast<const DiscountTypeStruct*>(r);
        if ((d->PriceLevel & 0xFF) == level)
            choices.append({QString::number(level) + QLatin1Char('-') + ReadField(d->Name) + QStringLiteral("{DT}"),
                            500 + d->ID});
    }
    return choices;
}

QList<TLevelChoice> MemberLevelChoices(const ListStruct* names, const ListStruct* discounts, const QList<int>& levels)
{
    auto special = [&](quint32 id, const char* fallback) {
        const char* r = names ? GetListRecord(id, names) : nullptr;
        return r ? ReadField(reinterpret_cast<const PriceLevelNameStruct*>(r)->Name) : QString::fromLatin1(fallback);
    };
    QList<TLevelChoice> choices{{QStringLiteral("<Open Drawer>"), 498},
                                {QStringLiteral("<Current Level>"), -1},
                                {special(500, "Zero"), 500},
                                {special(499, "Open"), 499}};
    for (int level : levels)
        choices += LevelChoices(names, discounts, level);
    return choices;
}

} // namespace bv
