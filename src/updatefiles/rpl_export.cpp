#include "updatefiles/rpl_export.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/program_context.h"
#include "core/record_defaults.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/texts.h"
#include "core/rpl_files.h"
#include "platform/service_registry.h"
#include "platform/program_folder.h"
#include "updatefiles/rpl_positions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace bv {

namespace {

const char kSeparator[] = "\n;*****************************************************************************";
static_assert(sizeof kSeparator == 2 + 77 + 1);

// Where the key types are documented, named in the keypad comment lines.
const char kKeyTypes[] = "the Key Types list of the keypad designer's help";

// A text field as stored: up to its terminator or the field's end.
QByteArray Text(const char* field, std::size_t size)
{
    return QByteArray(field, qsizetype(::strnlen(field, size)));
}
#define TXT(f) Text((f), sizeof(f)).constData()

// Escaped for the file and cut to `max`.
QByteArray Escaped(const QByteArray& text, std::size_t max)
{
    return EscapeText(text, max, true);
}

// The one buffered writer: every piece formatted, line feeds written CR LF.
class TWriter {
public:
    __attribute__((format(printf, 2, 3))) void Piece(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        char small[1250];
        va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(small, sizeof small, format, args);
        va_end(args);
        if (n < 0) {
            va_end(again);
            return;
        }
        if (std::size_t(n) < sizeof small) {
            Raw(small, std::size_t(n));
        } else {
            std::unique_ptr<char[]> big(new char[std::size_t(n) + 1]);
            std::vsnprintf(big.get(), std::size_t(n) + 1, format, again);
            Raw(big.get(), std::size_t(n));
        }
        va_end(again);
    }
    void Raw(const char* text, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            if (text[i] == '\n')
                out_ += '\r';
            out_ += text[i];
        }
    }
    void Lines(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            Raw(line, std::strlen(line));
    }
    const QByteArray& Bytes() const { return out_; }

private:
    QByteArray out_;
};

struct TExport {
    TWriter W;
    MasterTables& T;
    SystemSettingsStruct& S;
    QString Store;
    TRPLKeyTables Maps;
    QStringList Sections;
    IProductNotes* Notes = nullptr;

    void Frame(const char* title, std::initializer_list<const char*> formats, bool closing = false)
    {
        Sections << QLatin1String(title);
        W.Raw(kSeparator, sizeof kSeparator - 1);
        W.Piece("\n;  Update Type: %s", title);
        W.Piece("\n;  Format: ");
        W.Lines(formats);
        W.Raw(kSeparator, sizeof kSeparator - 1);
        if (closing)
            W.Piece("\n");
    }
    void Blank() { W.Piece("\n"); }

    QSqlDatabase LocalStore() const { return QSqlDatabase::database(Store, false); }

    void InterfaceFiles();
    void Category();
    void CategoryLine(const CategoryStruct& c, const char* record, bool followLinks);
    void Product();
    void Location(quint16 locationId, bool all);
    void Clerk();
    void Member();
    void Tax();
    void Keypads(quint16 keypadId, bool all);
    void Keypad(KeypadStruct& k);
    void MenuKeypad(KeypadStruct& k);
    void Terminal();
    void System();
    void ImportLines();
};

// Keyed walks visit only stored ids; a record with id 0 is skipped.
template <class R, class F>
void EachKeyed(const ListStruct* table, F f)
{
    if (!table)
        return;
    for (quint32 cursor = 0; const char* r = table->GetNextPtr(cursor);) {
        const auto* record = reinterpret_cast<const R*>(r);
        if (record->ID != 0)
            f(*record, r);
    }
}

void TExport::InterfaceFiles()
{
    Frame("Interface files", {
        "\n;    Trading Times= eTR, Hour (0-23), Min (0-59)",
        "\n;    Additional AJLs= <e,d>AJ, ID(1-10), \"Extension\"(upto 10 characters)",
        "\n;    Rounding= eRD, Mode(0 =None, 1 =Up/Down, 2 =Down), Amount(0-100)",
        "\n;    Note: Amount is in cents.",
        "\n;    File Format= eFF, Format(0 =DDMMYYYY, 1 =YYYYMMDD)",
    });
    const TradingTimesStruct& times = TradingTimes();
    W.Piece("\neTR, %02hu,%02hu", times.DayStartHour, times.DayStartMinute);
    Blank();
    EachKeyed<AJLStruct>(T.AJLs, [&](const AJLStruct& a, const char*) { W.Piece("\neAJ,%u, \"%s\"", unsigned(a.ID), TXT(a.Extension)); });
    Blank();
    W.Piece("\neRD, %i,%i", int(S.RoundingMode), int(S.RoundingAmount));
    Blank();
    W.Piece("\neFF, %i", int(S.YearFirstFileDates));
    Blank();
}

// A category link: "lc0", "l<plu>" or "lc<category>".
void WriteLink(TWriter& w, quint16 link)
{
    if (link == 0)
        w.Piece("lc0");
    else if (link <= 20000)
        w.Piece("l%hu", link);
    else
        w.Piece("lc%u", unsigned(link - 20000));
}

void TExport::CategoryLine(const CategoryStruct& c, const char* record, bool followLinks)
{
    if (followLinks) {
        for (quint16 link : {c.Link1, c.Link2}) {
            if (link <= 20000 || !T.Categories)
                continue;
            const char* linked = GetListRecord(link - 20000u, T.Categories);
            const auto* other = reinterpret_cast<const CategoryStruct*>(linked);
            if (other && other->ID != 0 && other->ID != c.ID)
                CategoryLine(*other, linked, false);
        }
    }
    W.Piece("\neG, %5hu, \"%s\"", c.ID, TXT(c.Name));
    const int count = std::min<int>(c.ModifierCount, 50);
    if (c.ModifierCount != 0) {
        for (int i = 0; i < count; ++i)
            W.Piece(", \"%s\"", Text(record + sizeof(CategoryStruct) + 17 * i, 17).constData());
        W.Piece(", %i", int(c.DefaultModifier % int(c.ModifierCount)));
    }
    W.Piece(", ");
    if (followLinks)
        WriteLink(W, c.Link1);
    W.Piece(", ");
    if (followLinks)
        WriteLink(W, c.Link2);
    QByteArray group;
    bool found = false;
    if (c.GroupID != 0 && T.Groups) {
        for (quint32 cursor = 0; const char* r = T.Groups->GetNextPtr(cursor);) {
            const auto* g = reinterpret_cast<const GroupStruct*>(r);
            if (g->ID == c.GroupID) {
                group = Text(g->Name, sizeof g->Name);
                found = true;
                break;
            }
        }
    }
    W.Piece(", %s, %s, %s, %s, \"%s\", %u", c.Fractional ? "f" : "", c.Instruction ? "i" : "", c.AutoAdd ? "a" : "",
            c.NonSale ? "n" : "", found ? group.constData() : "", unsigned(c.RuleNumber));
}

void TExport::Category()
{
    Frame("Category", {
        "\n;    Auto Insert = eX, \"ON\" or \"OFF\"",
        "\n;    Auto Sort = eY, \"ON\" or \"OFF\"",
        "\n;    Groups = <e,d>J, ID (1-16), \"Name\" {16 characters}",
        "\n;    Delete all = dJ, -1",
        "\n;    Categories = <e,d>G, ID (1-255), \"Name\" (16 characters) {, Modifier Description (16 characters)}, Default Modifier (Index i.e 1-# of Modifiers), L\"Category Description\"or L(PLU ID 1-20000) or L\"none\" (for no link) or L20000 (for no link), L\"Category Description\" or L\"none\" (for no link) or L20000 (for no link), f(to turn fractional on, blank to turn it off), i(to turn instruction on, blank to turn it off), a(to turn auto add on, blank to turn it off), n(to turn non sale on, blank to turn it off), \"Group Description\", CategoryRule(0-20)",
        "\n;    Categories without clearing existing modifiers = <e,d>GC, ID (1-255), \"Name\" (16 characters), L\"Category Description\" or L(PLU ID 1-20000) or L\"none\" (for no link) or L20000 (for no link), L\"Category Description\" or L\"none\" (for no link) or L20000 (for no link), f(to turn fractional on, blank to turn it off), i(to turn instruction on, blank to turn it off), a(to turn auto add on, blank to turn it off), n(to turn non sale on, blank to turn it off), \"Group Description\"",
        "\n;    Delete all categories = dG, -1",
        "\n;    Note: {} = able to be repeated, Category links must exist otherwise the category will be created automatically with the first available id.",
        "\n;",
        "\n;    Families = <e,d>SF, ID (1-255), \"Name\" (16 characters)",
        "\n;    Family Items = <e,d>FI, FamilyID(1-255), PLUID (1-20000)",
    });
    W.Piece("\neX, %s", S.AutoInsert ? "\"ON\"" : "\"OFF\"");
    W.Piece("\neY, %s", S.AutoSort ? "\"ON\"" : "\"OFF\"");
    Blank();
    if (T.Groups) {
        int n = 0;
        for (quint32 cursor = 0; const char* r = T.Groups->GetNextPtr(cursor);) {
            const auto* g = reinterpret_cast<const GroupStruct*>(r);
            if (g->ID != 0)
                W.Piece("\neJ, %i, \"%s\"", ++n, TXT(g->Name)); // by position, not by id
        }
    }
    Blank();
    EachKeyed<CategoryStruct>(T.Categories, [&](const CategoryStruct& c, const char* r) { CategoryLine(c, r, true); });
    Blank();
    // Families live in the local store's tables, which only a file-mode site keeps.
    QSqlDatabase store = LocalStore();
    const bool local = !IsDatabaseMode() && store.isOpen();
    if (local) {
        QSqlQuery q(store);
        if (q.exec(QStringLiteral("SELECT ID, Name FROM tblStockFamily ORDER BY ID")))
            while (q.next())
                W.Piece("\neSF,%5u, \"%s\"", q.value(0).toUInt(), q.value(1).toString().left(32).toLatin1().constData());
    }
    Blank();
    if (local) {
        QSqlQuery q(store);
        if (q.exec(QStringLiteral("SELECT FamilyID, PLUID FROM tblPLUFamily ORDER BY ID")))
            while (q.next()) {
                const quint32 plu = q.value(1).toUInt();
                if (T.Products && GetListRecord(plu, T.Products))
                    W.Piece("\neFI,%5u, %5u", q.value(0).toUInt(), plu);
            }
    }
    Blank();
}

void WritePrice(TWriter& w, qint32 price)
{
    if (price >= 100000100)
        w.Piece(", \"%s\"", "open");
    else if (price <= -100000100)
        w.Piece(", \"%s\"", "string");
    else
        w.Piece(", %.2f", price * 0.01);
}

void TExport::Product()
{
    Frame("Product", {
        "\n;    PLUs = <e,d>P, ID (1-20000), \"Name\" (16 characters), Price1, Price2, Price3, Price4, Price5, Price6, Price 7, Price 8, Price9, Price10, \"Barcode{;Barcode2}\", \"Category Description\", 1 or 0 (Base modifier true or false), Price11, Price12, Price13, Price14, Price15, Price16, Price17, Price18, Price19, Price20, Price21, Price22, Price23, Price24, Price25, Price26, Price27, Price28, Price29, Price30, Price31, Price32, Price33, Price34, Price35, Price36, Price37, Price38, Price39, Price40, Price41, Price42, Price43, Price44, Price45, Price46, Price47, Price48, Price49, Price50",
        "\n;    Note: {} = able to be repeated, Category must exist otherwise the category will be created automatically with the first available id",
        "\n;          where Price can \"open\", \"string\" or between 1000000.00 & -1000000.00",
        "\n;    Delete all = dP, -1",
    });
    if (T.Products) {
        for (quint32 cursor = 0; const char* r = T.Products->GetNextPtr(cursor);) {
            const auto* p = reinterpret_cast<const ProdStruct*>(r);
            if (p->ID == 0)
                continue;
            if (p->ID > 20000)
                break;
            QByteArray category;
            if (const auto* c = reinterpret_cast<const CategoryStruct*>(GetListRecord(p->Category, T.Categories)))
                category = Text(c->Name, sizeof c->Name);
            W.Piece("\neP,%5hu, \"%s\"", p->ID, TXT(p->Name));
            for (int i = 0; i < 10; ++i)
                WritePrice(W, p->Prices[i]);
            W.Piece(", \"%s\", \"%s\", %i", TXT(p->Codes), category.constData(), int(p->ModifierBase));
            for (int i = 10; i < 50; ++i)
                WritePrice(W, p->Prices[i]);
        }
    }
    Blank();
}

void TExport::Location(quint16 locationId, bool all)
{
    Frame("Location", {
        "\n;    Locations = <e,d>R, ID (1-255), \"Name\" (16 characters), Subtotal on display (0=off, 1 = on), Clerk Mode (0=off, 1=single, 2=multi, 3=fast), Active Price Levels (A\"Comma delimitted string of each active price level upto 10 price levels\"), Default price level, Member Lookup Mode (1=Must exist, 2=All are valid, 4=security), InputMask (\"---XXXXX-----\" upto 40 characters), MasterTill (Terminal id), \"Idle String\" (upto 100 characters), Idle String Delay (0-255 seconds), Scroll Mode (0=None, 1=On, 2 = Auto), Scroll Rate (x0.1 seconds), Display Mode (0=None, 1=On, 2 = Auto), \"Receipt Header\" (upto 256 charaters), \"Receipt Trailer\" (upto 256 charaters), \"Instruction Escape Code\" (upto 40 characters), \"Normal Escape Code\" (upto 40 characters), FamilyID(1-255)",
        "\n;    Note: hex codes are entered into the header, trailer & escape codes by using the xx format.",
        "\n;    Delete all = dR, -1",
        "\n;    Member Type Price levels by Location = eRP, LocationID (1-255), MemberTypeID (1-100), Price Level (-1= No Price Level, 1->50 = Price level 1->50, 498 = Open Drawer, 499 = Open, 500 = Zero, 501+ = Discount type 1+",
        "\n;    Note: The Location must exist otherwise an invalid line error will be generated.",
    });
    auto write = [&](const AreaStruct& a) {
        if (a.ID == 0)
            return;
        QByteArray levels;
        const quint8* bytes = a.PriceLevels; // the ten levels and the byte after them
        for (int i = 0; i < 11; ++i)
            levels += QByteArray::number(i < 10 ? bytes[i] : a.Byte2794) + ';';
        W.Piece("\neR, %hu, \"%s\", %i, %i, A\"%s\", %i, %i, \"%s\", %hu, \"%s\", %i, %i, %i, %i, \"%s\", \"%s\", \"%s\", \"%s\",%hu",
                a.ID, TXT(a.Name), int(a.RunningSubtotal), int(qint8(a.ClerkMode)), levels.constData(),
                int(qint8(a.DefaultPriceLevel)), int(qint8(a.MemberLookup)), TXT(a.InputMask), a.MasterTerminal,
                Escaped(Text(a.IdleText, sizeof a.IdleText), 108).constData(), int(a.IdleDelay), int(a.Scrollable),
                int(a.ScrollRate), int(qint8(a.DisplayMode)),
                Escaped(Text(a.ReceiptHeader, sizeof a.ReceiptHeader), 256).constData(),
                Escaped(Text(a.ReceiptTrailer, sizeof a.ReceiptTrailer), 256).constData(), TXT(a.InstructionHighlight),
                TXT(a.NormalHighlight), a.Family);
        EachKeyed<MemberTypeStruct>(T.MemberTypes, [&](const MemberTypeStruct& m, const char*) {
            const int level = m.ID < 255 ? int(a.MemberPriceLevels[m.ID]) : 0;
            W.Piece("\neRP, %hu, %hu, %i", a.ID, m.ID, level);
        });
    };
    if (locationId != 0 && T.Areas) {
        auto area = std::make_unique<AreaStruct>();
        if (T.Areas->GetRecord(locationId, area.get(), 0, sizeof(AreaStruct)))
            write(*area);
    }
    if (all)
        EachKeyed<AreaStruct>(T.Areas, [&](const AreaStruct& a, const char*) { write(a); });
    Blank();
}

void TExport::Clerk()
{
    Frame("Clerk", {
        "\n;    Clerks = <e,d>C, ID (1-60000), \"Name\" (16 characters), Address (upto 100 characters), Home Phone # (upto 20 characters), Other Phone # (upto 20 characters), Clerk Type ID, Password (0-0xFFFFFFFF), DOB Day(1-31), DOB Month(1-12), DOB Year (1899-CurrentYear)",
        "\n;    Delete all = dC, -1",
    });
    // The clerks live in the local store's table, which only a file-mode site keeps.
    QSqlDatabase store = LocalStore();
    if (!IsDatabaseMode() && store.isOpen()) {
        QSqlQuery q(store);
        if (q.exec(QStringLiteral("SELECT ID, Name, Address, PhoneH, PhoneW, Type, Password, DOB FROM Clerks ORDER BY ID"))) {
            while (q.next()) {
                auto text = [&](int i, int max) { return q.value(i).toString().left(max).toLatin1(); };
                QDate born = q.value(7).toDate();
                if (!born.isValid())
                    born = q.value(7).toDateTime().date();
                if (!born.isValid())
                    born = QDate(1899, 12, 30);
                W.Piece("\neC,%5u, \"%s\", \"%s\", \"%s\", \"%s\", %lu, %lu, %hu, %hu, %hu", q.value(0).toUInt(),
                        text(1, 16).constData(), Escaped(text(2, 100), 100).constData(), text(3, 20).constData(),
                        text(4, 20).constData(), static_cast<unsigned long>(q.value(5).toUInt()),
                        static_cast<unsigned long>(q.value(6).toLongLong() & 0xFFFFFFFF), quint16(born.day()),
                        quint16(born.month()), quint16(born.year()));
            }
        }
    }
    Blank();
}

void TExport::Member()
{
    Frame("Member", {
        "\n;    Accounts = <e,d>A, ID (1-999999999), \"Name\" (16 characters), Balance (-21474836.47 to 21474836.47), Limit (-21474836.47 to 21474836.47), Not Used (leave blank), Address (upto 100 characters), Home Phone # (upto 20 characters), Other Phone # (upto 20 characters)",
        "\n;    Loyalty = <e,d>M, ID (1-999999999), \"Name\" (16 characters), Member Type ID, Points Balance (0 - 4294967295), Not Used (leave blank), Address (upto 100 characters), Home Phone # (upto 20 characters), Other Phone # (upto 20 characters)",
        "\n;    Delete all = dA, -1 or dM, -1",
        "\n;    Note: using either delete all command will delete both Account & Loyalty data",
        "\n;    Delete accounts only = dMA, ID (1-999999999, or -1 for all)",
        "\n;    Delete loyalty only = dML, ID (1-999999999, or -1 for all)",
    });
    EachKeyed<CustomerStruct>(T.Customers, [&](const CustomerStruct& c, const char*) {
        if (c.MemberID == 0)
            return;
        const QByteArray address = Escaped(Text(c.Address, sizeof c.Address), 100);
        if (c.AccountActive)
            W.Piece("\neA,%8lu, \"%s\", %.2f, %.2f, 0, \"%s\", \"%s\", \"%s\"", static_cast<unsigned long>(c.MemberID),
                    TXT(c.Name), c.Balance * 0.01, c.Limit * 0.01, address.constData(), TXT(c.PhoneH), TXT(c.PhoneW));
        if (c.MemberActive)
            W.Piece("\neM,%8lu, \"%s\", %hu, %lf, 0, \"%s\", \"%s\", \"%s\"", static_cast<unsigned long>(c.MemberID),
                    TXT(c.Name), c.MemberType, c.Points, address.constData(), TXT(c.PhoneH), TXT(c.PhoneW));
    });
    Blank();
}

bool BitSet(const quint8* bits, int n)
{
    return bits[n / 8] & (0x80 >> (n % 8));
}

void TExport::Tax()
{
    Frame("Tax", {
        "\n;    Tax = <e,d>T, ID (1-4), \"Name\" (16 characters), \"Type\" (\"VAT\",\"USA\" or \"VAT_A\"), \"Style\" (\"NET\" or \"GROSS\"), Rate (0.00-100.00%), Threshold (0 - 42949672.95), Display VAT (0=No, 1=Yes), \"All Categories\" (\"all\")",
        "\n;    Delete all = dT, -1",
        "\n;    Tax Categories = <e,d>TT, Tax ID (1-4), \"Category Name\"",
        "\n;    Tax Pricelevels = <e,d>TP, Tax ID (1-4){, Price Level (1-10)}",
        "\n;    Note: {} = able to be repeated",
    });
    EachKeyed<TaxStruct>(T.Taxes, [&](const TaxStruct& t, const char*) {
        if (t.Active == 0)
            return;
        W.Piece("\neT, %u, \"%s\"", unsigned(t.ID), TXT(t.Name));
        W.Piece(", \"%s\"", t.Type == 0 ? "USA" : t.Type == 2 ? "VAT_A" : "VAT");
        W.Piece(", \"%s\"", t.Style != 0 ? "NET" : "GROSS");
        W.Piece(", %.2f, %.2f, %hu", quint16(t.Rate) * 0.01, t.Threshold * 0.01, t.DisplayVAT);
        if (BitSet(t.Categories, 0)) {
            W.Piece(", \"%s\"", "all");
        } else {
            for (int n = 1; n <= 254; ++n) {
                if (!BitSet(t.Categories, n))
                    continue;
                if (const auto* c = reinterpret_cast<const CategoryStruct*>(GetListRecord(quint32(n), T.Categories)))
                    W.Piece("\neTT, %u, \"%s\"", unsigned(t.ID), TXT(c->Name));
            }
        }
        W.Piece("\ndTP, %u, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\neTP, %u", unsigned(t.ID), unsigned(t.ID));
        for (int level = 1; level <= 10; ++level)
            if (BitSet(t.PriceLevels, level))
                W.Piece(", %i", level);
    });
    Blank();
}

// The nine list entries of a multi key: the data field, then eight where the prompt is.
std::array<quint16, 9> ListEntries(const KeypadKeyStruct& key)
{
    std::array<quint16, 9> entries{};
    entries[0] = key.Data2;
    std::memcpy(&entries[1], key.Prompt, 16);
    return entries;
}

QByteArray CappedList(const KeypadKeyStruct& key, quint16 cap)
{
    QByteArray list;
    bool capped = false;
    for (quint16 e : ListEntries(key)) {
        capped = capped || e >= cap;
        list += QByteArray::number(capped ? cap : e) + ';';
    }
    return list;
}

QByteArray PlaceList(const KeypadKeyStruct& key, quint8 kind, const TRPLKeyTables& maps)
{
    QByteArray list;
    for (quint16 e : ListEntries(key)) {
        TRPLPlace p;
        if (!KeyIndexToPosition(e, kind, maps, p))
            break;
        list += QByteArray::number(p.Level) + ',' + QByteArray::number(p.Row) + ',' + QByteArray::number(p.Column) + ';';
    }
    return list;
}

QByteArray Password(const KeypadKeyStruct& key)
{
    return key.PasswordFlag ? Text(key.Password, sizeof key.Password) : QByteArray();
}

void TExport::MenuKeypad(KeypadStruct& k)
{
    const QByteArray name = Text(k.Name, sizeof k.Name);
    W.Piece("\neWK, \"%s\"", name.constData());
    for (const KeypadMenuEntry& m : k.Menu.Menus)
        if (m.MenuID != 0)
            W.Piece("\neWM, \"%s\", %i, \"%s\", %hu, %i", name.constData(), int(m.MenuID), TXT(m.Label), quint16(m.Sticky),
                    int(m.Sorted));
    int n = 0;
    for (KeypadMenuItem& item : k.Menu.Items) {
        ++n;
        if (item.MenuID != 0)
            W.Piece("\neWD, \"%s\", %i, %hu, %hu, %hu", name.constData(), n, quint16(item.MenuID), item.ItemID, item.LinkID);
        if (item.ItemID < 50000 || item.ItemID > 60000)
            continue;
        KeypadKeyStruct& key = item.Key;
        if (key.Type == 0)
            ClearKeypadKey(key);
        else if (key.Type == 1)
            key.Prompt[0] = 0;
        W.Piece("\neWP, \"%s\"", name.constData());
        if (key.Type == 60 || key.Type == 82 || key.Type == 264)
            W.Piece(", %i, %hu, \"%s\", \"%s\", \"%s\"", n, quint16(key.Type),
                    CappedList(key, key.Type == 264 ? 65535 : 60000).constData(), TXT(key.Label), Password(key).constData());
        else
            W.Piece(", %i, %hu, \"%s\", \"%s\", %hu, \"%s\", %.2f", n, quint16(key.Type), TXT(key.Prompt), TXT(key.Label),
                    key.Data2, Password(key).constData(), key.Amount * 0.01);
    }
}

// One place of a keypad: its key line, key-properties line and option line.
struct TPlaceWriter {
    TWriter& W;
    KeypadStruct& K;
    const TRPLKeyTables& Maps;
    QByteArray Name, Line, Option;

    enum class TExtra { Short, Wide, LevelThree };
    void Place(int key, int r, int c, int l, TExtra extra)
    {
        if (key < 0 || key >= 300)
            return;
        KeypadKeyStruct& d = K.Keys[key];
        if (d.Type == 0)
            ClearKeypadKey(d);
        else if (d.Type == 1)
            d.Prompt[0] = 0;
        W.Raw(Line.constData(), std::size_t(Line.size()));
        if (d.Type == 60 || d.Type == 82 || d.Type == 264) {
            const QByteArray list = d.Type == 60 ? PlaceList(d, K.Kind, Maps) : CappedList(d, d.Type == 82 ? 60000 : 65535);
            W.Piece(", R%i, C%i, L%i, %i, \"%s\", \"%s\", \"%s\"", r, c, l, int(d.Type), list.constData(), TXT(d.Label),
                    Password(d).constData());
        } else {
            W.Piece(", R%i, C%i, L%i, %i, \"%s\", \"%s\", %hu, \"%s\"", r, c, l, int(d.Type), TXT(d.Prompt), TXT(d.Label), d.Data2,
                    Password(d).constData());
            if (extra == TExtra::Wide)
                W.Piece(", %.2f, %2u", d.Amount * 0.01, quint32(d.Data));
            else if (extra == TExtra::LevelThree && d.PasswordFlag)
                W.Piece(", %.2f,%hu", d.Amount * 0.01, quint16(d.Data));
            else
                W.Piece(", %.2f, %hu", d.Amount * 0.01, quint16(d.Data));
        }
        W.Piece("\neWC, \"%s\", R%i, C%i, L%i, %i, %i, %i, %i", Name.constData(), r, c, l, int(d.FontSize), int(d.Bold),
                int(d.Colour), int(d.Size));
        W.Raw(Option.constData(), std::size_t(Option.size()));
        W.Piece(", R%i, C%i, L%i, %i", r, c, l, int(d.Group));
    }
    void Mapped(TRPLKeyMap map, int r, int c, int l, TExtra extra = TExtra::Short)
    {
        Place(RPLMapEntry(Maps, map, r, c, l), r, c, l, extra);
    }
};

void TExport::Keypad(KeypadStruct& k)
{
    if (k.Kind == 9)
        return MenuKeypad(k);
    const char* letters = "K";
    const char* optionLetters = "KO";
    switch (k.Kind) {
    case 3: letters = "D"; optionLetters = "DO"; break;
    case 5:
    case 6: letters = "E"; optionLetters = "EO"; break;
    case 7: letters = "W"; optionLetters = "WO"; break;
    case 10: letters = "KL"; optionLetters = "KLO"; break;
    case 21: letters = "KC"; optionLetters = "KCO"; break;
    default: break;
    }
    TPlaceWriter p{W, k, Maps, Text(k.Name, sizeof k.Name), {}, {}};
    p.Line = "\ne" + QByteArray(letters) + ", \"" + p.Name + '"';
    p.Option = "\ne" + QByteArray(optionLetters) + ", \"" + p.Name + '"';
    W.Raw(p.Line.constData(), std::size_t(p.Line.size()));
    W.Piece(", R0, C0, L0, %hu", k.NextKey);
    using E = TPlaceWriter::TExtra;
    switch (k.Kind) {
    case 5:
    case 6:
        for (int l = 1; l <= 2; ++l) {
            for (int r = 1; r <= 4; ++r)
                for (int c = 12; c <= 16; ++c)
                    p.Mapped(TRPLKeyMap::E, r, c, l);
            for (int r = 5; r <= 9; ++r)
                for (int c = 1; c <= 18; ++c)
                    p.Mapped(TRPLKeyMap::E, r, c, l);
            for (int c = 2; c <= 18; ++c)
                p.Mapped(TRPLKeyMap::E, 10, c, l, E::Wide);
        }
        break;
    case 3:
        for (int l = 1; l <= 2; ++l) {
            for (int c = 11; c <= 16; ++c)
                p.Mapped(TRPLKeyMap::D, 1, c, l, E::Wide);
            for (int r = 2; r <= 4; ++r)
                for (int c = 11; c <= 17; ++c)
                    p.Mapped(TRPLKeyMap::D, r, c, l, E::Wide);
            for (int c = 2; c <= 17; ++c)
                p.Mapped(TRPLKeyMap::D, 5, c, l, E::Wide);
            for (int r = 6; r <= 9; ++r)
                for (int c = 1; c <= 17; ++c)
                    p.Mapped(TRPLKeyMap::D, r, c, l, E::Wide);
            for (int c = 2; c <= 17; ++c)
                p.Mapped(TRPLKeyMap::D, 10, c, l);
        }
        break;
    case 7:
        for (int c = 5; c <= 10; ++c) {
            KeypadKeyStruct& d = k.Keys[251 + c];
            W.Raw(p.Line.constData(), std::size_t(p.Line.size()));
            W.Piece(", R0, C%i, L1, %i, \"%s\", \"%s\", %hu, \"%s\", %.2f, %hu", c, int(d.Type), TXT(d.Prompt), TXT(d.Label),
                    d.Data2, Password(d).constData(), d.Amount * 0.01, quint16(d.Data));
            W.Piece("\neWC, \"%s\", R0, C%i, L1, %i, %i, %i, %i", p.Name.constData(), c, int(d.FontSize), int(d.Bold),
                    int(d.Colour), int(d.Size));
        }
        for (int l = 1; l <= 6; ++l)
            for (int r = 1; r <= 6; ++r)
                for (int c = 5; c <= 10; ++c)
                    p.Place(SelvarinKeyAt(r, c, l), r, c, l, E::Short);
        for (int r = 7; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c)
                p.Place(SelvarinKeyAt(r, c, 1), r, c, 1, E::Short);
        break;
    default: {
        TRPLKeyMap map = TRPLKeyMap::K;
        RPLMapOfKind(k.Kind, map);
        const TRPLMapShape shape = RPLMapShape(map);
        for (int l = 1; l <= 2; ++l)
            for (int r = 1; r <= shape.Rows; ++r)
                for (int c = 1; c <= shape.Columns; ++c)
                    p.Mapped(map, r, c, l);
        if (shape.Levels == 3) {
            for (int c = 1; c <= 11; ++c)
                p.Mapped(map, 1, c, 3);
            for (int c = 1; c <= 4; ++c)
                p.Mapped(map, 2, c, 3, E::LevelThree);
        }
        break;
    }
    }
}

void TExport::Keypads(quint16 keypadId, bool all)
{
    const QByteArray see = kKeyTypes;
    const QByteArray lines[] = {
        "\n;  Update Type: Keypads",
        "\n;  Format: ",
        "\n;    Kadrimel Keypad = <e,d>K, \"Name\" (16 characters), R# (Row # = 1-11), C# (Column # = 1-11), L# (Level # = 1-2), Key Type (0-255, refer to " + see + "), \"Display Prompt\" (upto 16 characters), \"Print Label\" (upto 16 characters), Data (0-65535), \"Password\" (upto 16 characters), \"Discount Amount\", \"Additional Data\"",
        "\n;    Delete all keypad types = dK, -1",
        "\n;    Note for Key R0, C0, L0 (Fast Clerk Next Key) format is = <e,d>K, \"Name\" (16 characters), R0, C0, L0, Next Key#",
        "\n;    Note for Key Type = 60 (Multi Key) format is = <e,d>K, \"Name\" (16 characters), R# (Row # = 1-11), C# (Column # = 1-11), L# (Level # = 1-2), Key Type (0-255, refer to " + see + "), \"Multi String\" (Key1#(L,R,C); Key2#(L,R,C); ... upto 9), \"Print Label\" (upto 16 characters), \"Password\" (upto 16 characters)",
        "\n;    Note for Key Type = 82 (Multi PLU) format is = <e,d>K, \"Name\" (16 characters), R# (Row # = 1-11), C# (Column # = 1-11), L# (Level # = 1-2), Key Type (0-255, refer to " + see + "), \"Multi PLU\" (PLU1#, PLU2#, ... upto 9), \"Print Label\" (upto 16 characters), \"Password\" (upto 16 characters)",
        "\n;    Note for Key Type = 30 (Currency Key) format is = <e,d>K, \"Name\" (16 characters), R# (Row # = 1-11), C# (Column # = 1-11), L# (Level # = 1-2), Key Type (0-255, refer to " + see + "), \"Display Prompt\" (upto 16 characters), \"Print Label\" (upto 16 characters), Data (0-65535), \"Password\" (upto 16 characters), Conversion Rate (0-42949672.95)",
        "\n;    Kadrimel Keypad Options = <e>KO, \"Name\" (16 characters), R# (Row # = 1-11), C# (Column # = 1-11), L# (Level # = 1-2), SecurityLevel (bit 1 = Security level 1, bit 2 = Security level 2, bit 3 = Security level 3, bit 4 = Security level 4, bit 5 = Security level 5, bit 6 = Security level 6, bit 7 = Security level 7, bit 8 = Keypad Entry",
        "\n;    Note the following keypad types also have the above format but use different line identifiers:",
        "\n;      Sanyo645 = D",
        "\n;      Sanyo445 = E",
        "\n;      Selvarin= W",
        "\n;      Concession terminal= KC",
        "\n;      Loyalty node= KL",
        "\n;    Key Properties = <e,d>WC, \"Keypad Name\", R# , C# , L# , FontSize (8, 10, 12, 14), Bold (0=No, 1=Yes), Colour (1-17), KeySize (0=Default, 1=Not visible, 2=Double width, 3=Double height, 4=Double height & width)",
        "\n;    Strandel Keypad = <e,d>WK, \"Name\" (upto 16 charaters)",
        "\n;    Strandel Menus = <e,d>WM, \"Keypad Name\", Menu ID, \"Menu Label\" (upto 16 characters), Sticky Menu (0=No, 1= Yes), Sorted (0 = No, 1 = Yes, 2 = Reverse sort)",
        "\n;    Strandel Menu Items = <e,d>WD, \"Keypad Name\", ID (unique between menu items), Menu ID, Item ID (1-20000 = PLU item, 20001...30000 = Category Menu, 30001..40000 Menu Link, 50000..60000 Key), Link ID (1-255 = Menu link, 1000-1255 = Category link. Only valid for ItemID <= 20000, i.e. a PLU item)",
        "\n;    Strandel Key Properties = <e,d>WP, ID (unique between menu items), Key Type (0-255, refer to " + see + "), \"Display Prompt\" (upto 16 characters), \"Print Label\" (upto 16 characters), Data (0-65535), \"Password\" (upto 16 characters)",
        "\n;    Note for Key Type = 60 (Multi Key) format is = <e,d>WP, ID, Key Type, \"Multi String\" (Key1#(L,R,C); Key2#(L,R,C); ... upto 9), \"Print Label\" (upto 16 characters), \"Password\" (upto 16 characters)",
        "\n;    Note for Key Type = 82 (Multi PLU) format is = <e,d>WP, ID, Key Type, \"Multi PLU\" (PLU1#, PLU2#, ... upto 9), \"Print Label\" (upto 16 characters), \"Password\" (upto 16 characters)",
        "\n;    Note for Key Type = 30 (Currency Key) format is = <e,d>WP, ID, Key Type, \"Display Prompt\" (upto 16 characters), \"Print Label\" (upto 16 characters), Data (0-65535), \"Password\" (upto 16 characters), Conversion Rate (0-42949672.95)",
    };
    Sections << QStringLiteral("Keypads");
    W.Raw(kSeparator, sizeof kSeparator - 1);
    for (const QByteArray& line : lines)
        W.Raw(line.constData(), std::size_t(line.size()));
    W.Raw(kSeparator, sizeof kSeparator - 1);
    auto k = std::make_unique<KeypadStruct>();
    if (keypadId != 0 && T.Keypads) {
        std::memset(k.get(), 0, sizeof(KeypadStruct));
        T.Keypads->GetRecord(keypadId, k.get());
        if (k->ID != 0)
            Keypad(*k);
    }
    if (all && T.Keypads) {
        for (quint32 cursor = 0; const char* r = T.Keypads->GetNextPtr(cursor);) {
            std::memcpy(k.get(), r, sizeof(KeypadStruct));
            if (k->ID != 0)
                Keypad(*k);
        }
    }
    Blank();
}

void TExport::Terminal()
{
    Frame("Terminal", {
        "\n;    Terminal = <e,d>Z, Terminal ID, \"Name\" (16 characters), \"Area Name\", \"Keypad Name\", Receipt Mode (0=Off, 1=On, 2=Auto), Journal Mode (0=Off, 1=On, 2=Auto)",
        "\n;    Delete all = dZ, -1",
        "\n;    Note: Editing a Terminal ID that does not exist on the system will result in an invalid line error.",
    });
    if (T.Terminals) {
        for (quint32 cursor = 0; const char* r = T.Terminals->GetNextPtr(cursor);) {
            const auto* till = reinterpret_cast<const TillStruct*>(r);
            if (till->Number == 0)
                break; // the first empty slot ends the table
            QByteArray area, keypad;
            if (till->LocationID != 0)
                if (const auto* a = reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(till->LocationID), T.Areas)))
                    area = Text(a->Name, sizeof a->Name);
            if (till->KeypadID != 0)
                if (const auto* k = reinterpret_cast<const KeypadStruct*>(GetListRecord(quint32(till->KeypadID), T.Keypads)))
                    keypad = Text(k->Name, sizeof k->Name);
            W.Piece("\neZ,%5u, \"%s\", \"%s\", \"%s\", %i, %i", unsigned(till->Number), TXT(till->Name), area.constData(),
                    keypad.constData(), int(till->ReceiptMode), int(till->JournalMode));
        }
    }
    Blank();
}

bool NormalMedia(quint16 id)
{
    return id != 0 && id != 99 && id != 100 && !(id >= 9995 && id <= 9999) && id < 65024;
}

void TExport::System()
{
    Frame("System", {
        "\n;    Terminal Prompts= <e,d>N, Prompt ID, \"Prompt Text\" (upto 16 characters)",
        "\n;    Language Strings= <e,d>LG, String ID, \"Default Description\", \"Current Description\" (upto 120 characters)",
        "\n;    Note: The Default Description is ignored on the import.",
        "\n;    Discount Type= <e,d>DT, ID (1-100), \"Name\" (upto 16 characters), Percentage (0 - 200%), Price Level (1-10)",
        "\n;    PLU Notes= <e,d>PN, PLU ID, \"Description\" (upto 300 characters)",
        "\n;    Clerk Type= <e,d>CT, ID (1-255), \"Name\" (upto 16 characters), User Groups (0-127)",
        "\n;    Member Type= <e,d>MT, ID (1-100), \"Name\" (upto 16 characters)",
        "\n;    Media= <e,d>ME, Media ID (1- 65535), \"Name\" (upto 16 characters), \"Type Descriptor\"",
        "\n;    Note: The Type Descriptor is ignored on the import. Also default media will be recreated if it is deleted.",
        "\n;    Price Level Names= <e,d>PL, ID (1- 50, 499, 500), \"Name\" (upto 16 characters)",
        "\n;    Redemption Divisor= eLR, Divisor (1-255)",
        "\n;    Exchange Rates= <e,d>ER, ID (1-16), \"Name\" (upto 16 characters), Rate()",
        "\n;    Graphics= <e,d>GI, ID (1-100), \"Description\" (upto 16 characters), \"Path\" (upto 255 characters), Size (0 = Original Size, 1 = Button Size)",
    });
    QFile prompts(ProgramFile(DataFileStem() + QStringLiteral(".int")));
    if (prompts.open(QIODevice::ReadOnly)) {
        const QByteArray all = prompts.readAll();
        for (qsizetype slot = 0; (slot + 1) * kTerminalTextSize <= all.size(); ++slot)
            if (slot != 85)
                W.Piece("\neN,%5hu, \"%s\"", quint16(slot), Text(all.constData() + slot * kTerminalTextSize, kTerminalTextSize).constData());
    }
    Blank();
    Blank();
    EachKeyed<DiscountTypeStruct>(T.DiscountTypes, [&](const DiscountTypeStruct& d, const char*) {
        W.Piece("\neDT, %hu, \"%s\", %.2lf, %hu", d.ID, TXT(d.Name), d.Percentage, d.PriceLevel);
    });
    Blank();
    QByteArray note;
    IProductNotes* notes = Notes ? Notes : Services().Need<IProductNotes>(QStringLiteral("the PLU notes of the update file export"));
    qint32 plu = notes ? notes->FindFirstMethod(note) : 0;
    if (plu != 0 && QCoreApplication::instance())
        QCoreApplication::processEvents();
    for (; plu != 0; plu = notes->FindNextMethod(note)) {
        if (!note.isEmpty() && plu > 0 && GetListRecord(quint32(plu), T.Products))
            W.Piece("\nePN, %i, \"%s\"", plu, Escaped(note.left(300), 300).constData());
    }
    Blank();
    EachKeyed<ClerkTypeStruct>(T.ClerkTypes, [&](const ClerkTypeStruct& c, const char*) {
        W.Piece("\neCT,%5u, \"%s\", %lu", unsigned(c.ID), TXT(c.Name), static_cast<unsigned long>(c.KeyGroups));
    });
    Blank();
    EachKeyed<MemberTypeStruct>(T.MemberTypes, [&](const MemberTypeStruct& m, const char*) {
        W.Piece("\neMT,%5u, \"%s\"", unsigned(m.ID), TXT(m.Name));
    });
    Blank();
    if (T.Media) {
        for (quint32 cursor = 0; const char* r = T.Media->GetNextPtr(cursor);) {
            const auto* m = reinterpret_cast<const MediaStruct*>(r);
            if (m->ID == 0)
                break;
            if (NormalMedia(m->ID))
                W.Piece("\neME, %hu, \"%s\", \"Normal\"", m->ID, TXT(m->Name));
        }
    }
    Blank();
    for (quint16 n = 1; n <= 500; n = n == 50 ? 499 : n + 1) {
        QByteArray name;
        if (const auto* p = reinterpret_cast<const PriceLevelNameStruct*>(GetListRecord(n, T.PriceLevelNames)))
            name = Text(p->Name, sizeof p->Name);
        else if (n == 499)
            name = "Open";
        else if (n == 500)
            name = "Zero";
        else
            name = "Price Level " + QByteArray::number(n);
        W.Piece("\nePL, %hu, \"%s\"", n, name.constData());
    }
    Blank();
    W.Piece("\neLR, %u", unsigned(S.LoyaltyPointValue));
    Blank();
    Blank();
    EachKeyed<ExchangeRateStruct>(T.ExchangeRates, [&](const ExchangeRateStruct& e, const char*) {
        W.Piece("\neER,%5u, \"%s\", %.2lf", unsigned(e.ID), TXT(e.Name), e.Rate);
    });
    Blank();
    EachKeyed<GraphicStruct>(T.Graphics, [&](const GraphicStruct& g, const char*) {
        W.Piece("\neGI,%5u, \"%s\", \"%s\", %i", unsigned(g.ID), TXT(g.Name), Text(g.Path, 255).constData(), int(g.SizeFlag));
    });
}

void TExport::ImportLines()
{
    Frame("Import Lines", {
        "\n;    Update Flag= eU, State (\"OFF\", \"ON\")",
        "\n;    Flag a Force Update to all Terminals= eF",
        "\n;    Port Message= eV, Terminal ID, Port #(1= Customer Display, 2-4 = Port 1-3, 7 = Buzzer (the string length dictates the beep length)), String (upto 762 characters)",
        "\n;    Exclusive Update= eXU, Terminal ID, State (\"OFF\", \"ON\")",
        "\n;    Note: Terminal ID of 0 = All terminals.",
        "\n;    Clear Pending Updates = eCP, Terminal ID, State (0 or 1)",
        "\n;    Note: Terminal ID of 0 = All terminals.",
        "\n;    Note: State of 1 = Clear only if a non exclusive update terminal.",
        "\n;    Key Press= eKP, Terminal ID, Key #",
        "\n;    Shutdown Morvessa= eQ",
        "\n;    Open dialog= #dialog, \"Dialog Name\" (\"PLU\", \"System\", \"Location\", \"Terminal\", \"Keypad\", \"Clerks\", \"Members\")",
        "\n;    Export an RPL file= #ExportRPL, \"Filename to Export to\"",
        "\n;    Note: The file name is not to contain any path data. i.e the file will always be vcreated in the Morvessa directory.",
        "\n;    Flag a reset report totals update to all terminals= #ResetTotals",
    }, true);
}

// Writes `bytes` to a new owner-only file beside `path` and renames it over the name (a
// link there is replaced, not followed).
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    const QFileInfo info(path);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        error = file.errorString();
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool ExportRPLFile(const TRPLExportOptions& options, const TRPLExportSource& source)
{
    const QString path = QDir::isAbsolutePath(options.FileName) ? options.FileName : ProgramFile(options.FileName);
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !options.Overwrite) {
        const int answer = ShowMessageBox(TranslateText(QStringLiteral("File Exists, Do you wish to overwrite")),
                                          QStringLiteral("Error"), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES)
            return true;
    }
    TExport e{{}, source.Tables ? *source.Tables : Tables(), source.Settings ? *source.Settings : SystemSettings(),
              source.Store, {}, {}, source.Notes};
    FillRPLKeyTables(e.Maps);
    const TRPLCategories& on = options.Categories;
    if (on[kRplStock])
        e.InterfaceFiles();
    if (on[kRplCategory])
        e.Category();
    if (on[kRplPLU])
        e.Product();
    if (on[kRplLocation] || options.LocationID != 0)
        e.Location(options.LocationID, on[kRplLocation]);
    if (on[kRplClerk])
        e.Clerk();
    if (on[kRplMember])
        e.Member();
    if (on[kRplTax])
        e.Tax();
    if (on[kRplKeypad] || options.KeypadID != 0)
        e.Keypads(options.KeypadID, on[kRplKeypad]);
    if (on[kRplTerminal])
        e.Terminal();
    if (on[kRplSystem])
        e.System();
    e.ImportLines();
    QString error;
    if (!WriteWhole(path, e.W.Bytes(), error)) {
        LogActivity(QStringLiteral("RPL export to %1 failed: %2").arg(path, error), {.Show = true});
        return false;
    }
    LogActivity(QStringLiteral("Exported RPL file %1: %2").arg(path, e.Sections.join(QStringLiteral(", "))), {.Show = true});
    return true;
}

} // namespace bv
