#include "downloads/prompts.h"

#include "core/program_context.h"
#include "core/texts.h"
#include "downloads/send_path.h"
#include "objects/venue/organization.h"
#include "objects/venue/till_messages.h"
#include "platform/text8.h"

#include <QFile>

namespace bv {

namespace {

constexpr int kSlot = 16;

QByteArray CString(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul >= 0 ? bytes.left(nul) : bytes;
}

QByteArray Pad(const QByteArray& text)
{
    return CString(text).left(kSlot).leftJustified(kSlot, ' ');
}

QByteArray Blank(const QByteArray& text)
{
    return ' ' + text.left(15);
}

class TBlocks {
public:
    TBlocks(TRecordSender& out, int perMessage) : out_(out), per_(std::max(1, perMessage)) {}
    bool Place(int prompt, const QByteArray& text)
    {
        block_ += char((prompt - 2) & 0xFF);
        block_ += Pad(text);
        return ++entries_ < per_ || Flush();
    }
    bool Flush()
    {
        if (entries_ == 0)
            return true;
        const bool sent = out_.Counted(0, Counter, QByteArray("w") + block_, 0);
        block_.clear();
        entries_ = 0;
        return sent;
    }
    qint32 Counter = 0;

private:
    TRecordSender& out_;
    int per_;
    QByteArray block_;
    int entries_ = 0;
};

QByteArray Substitute(int prompt, const QByteArray& text, const TPromptInput& in)
{
    if (in.TerminalType == 10 && (prompt == 3 || prompt == 6))
        return "Processing...";
    if (in.TerminalType == 10 && (prompt == 62 || prompt == 63))
        return "Swipe again";
    if (in.Location.DrinkMode != 0 && prompt == 52)
        return "LicenseValidated";
    if (in.Location.DrinkMode != 0 && prompt == 36)
        return "Drinks Adjusted";
    return text;
}

bool FileMode(const TPromptInput& in, TBlocks& blocks)
{
    const QByteArray& t = in.Table;
    if (t.size() < kSlot)
        return false;
    // Entry 0: the first characters of prompts 0, 1 and 2, then the second of prompt 0.
    const char second = t[1];
    QByteArray text = CString(t.left(kSlot));
    ExpandEscapes(text);
    for (int slot = 1; slot <= 2 && t.size() >= (slot + 1) * kSlot; ++slot) {
        text = text.left(slot).leftJustified(slot, '\0') + t.mid(slot * kSlot, kSlot);
        text = CString(text);
        ExpandEscapes(text);
    }
    text = text.leftJustified(3, '\0').left(3) + second;
    blocks.Counter++;
    if (!blocks.Place(2, text))
        return false;
    for (int s = 3; (s + 1) * kSlot <= t.size(); ++s) {
        if (s == 85 || s == 90)
            continue;
        QByteArray p = CString(t.mid(s * kSlot, kSlot));
        if (s == 71 && !p.startsWith(' '))
            p = ' ' + p;
        p = Substitute(s, p, in);
        if (s == 8 && in.Location.StockFamily == -1 && !p.startsWith(' '))
            p = ' ' + p;
        ExpandEscapes(p);
        blocks.Counter++;
        if (!blocks.Place(s, p))
            return false;
    }
    return blocks.Flush();
}

bool DatabaseMode(TRecordSender& out, const TPromptInput& in, TBlocks& blocks)
{
    QByteArray zero(kSlot, ' ');
    for (const auto& [prompt, definition] : in.Prompts) {
        blocks.Counter++;
        QByteArray text = definition.left(20);
        ExpandEscapes(text);
        const bool blank = text.startsWith(' ');
        if (prompt <= 2 && prompt >= 0) {
            const QByteArray c = CString(text);
            if (prompt == 0) {
                zero[0] = c.size() > 0 ? c[0] : ' ';
                zero[3] = c.size() > 1 ? c[1] : ' ';
            } else {
                zero[prompt] = c.size() > 0 ? c[0] : ' ';
            }
            continue;
        }
        if (prompt == 85)
            continue;
        QByteArray entry;
        if (prompt == 3 || prompt == 6 || prompt == 62 || prompt == 63)
            entry = Substitute(prompt, text.left(kSlot), in);
        else if (prompt == 8)
            entry = !blank && (in.Location.StockFamily == -1 || in.Location.Name[0] == ' ' ||
                               (in.HasLocation && in.TableFirstMode))
                        ? Blank(text)
                        : text;
        else if (prompt == 61)
            entry = !blank && in.HasLocation && in.TableSeatMode ? Blank(text) : text;
        else if (prompt == 71)
            entry = blank ? text : Blank(text);
        else
            entry = Substitute(prompt, text.left(kSlot), in);
        if (!blocks.Place(prompt, entry))
            return false;
    }
    if (!blocks.Flush())
        return false;
    blocks.Counter++;
    return out.Counted(0, blocks.Counter, QByteArray("w") + '\0' + zero, 0);
}

} // namespace

bool SendPromptUpdate(TRecordSender& out, const TPromptInput& in)
{
    TBlocks blocks(out, RecordsPerMessage(1, 17, in.Port));
    if (!(in.Database ? DatabaseMode(out, in, blocks) : FileMode(in, blocks)))
        return false;
    out.Closing(0, 0, QByteArray("R"), 0);
    return true;
}

QByteArray ReadTerminalTextTable()
{
    QFile file(DataFilePath(QStringLiteral(".int")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QList<QPair<int, QByteArray>> LoadTillPrompts(TOrganization* organisation)
{
    QList<QPair<int, QByteArray>> prompts;
    TmgrTillPrompt list;
    list.Reload();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTillPrompt* prompt = list.GetItem(i);
        QString text = prompt->Definition;
        if (organisation && organisation->TillPrompts)
            if (const TOrganizationTillPrompt* own = organisation->TillPrompts->ObjectByTillPrompt(prompt))
                text = own->Definition;
        prompts.append({prompt->LogicalID, ToWin1252(text)});
    }
    return prompts;
}

} // namespace bv
