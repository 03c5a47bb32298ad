// The language page of the system settings dialog: the system's default language and the
// terminals' prompt texts, edited in a work copy ("inter.tmp") that OK puts in place.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/program_context.h"
#include "core/small_files.h"
#include "platform/program_folder.h"
#include "platform/text8.h"
#include "shell/language.h"
#include "ui/attached_data.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bv {

QWidget* TfrmSystem::BuildLanguagePage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    cboLanguage = new QComboBox(page);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    form->addRow(TranslateText(QStringLiteral("&Default system language")), cboLanguage);
    int id = 0;
    AddCxComboItem(cboLanguage, GetLanguageFirst(), id++, 0, 0);
    while (const std::optional<QString> next = GetLanguageNext())
        AddCxComboItem(cboLanguage, *next, id++, 0, 0);
    cboLanguage->setCurrentIndex(cboLanguage->findText(ReadField(settings_.LanguageName)));
    connect(cboLanguage, &QComboBox::currentIndexChanged, this, [this] { cboLanguageChange(); });
    return page;
}

QString TfrmSystem::PromptWorkFile()
{
    return ProgramFile(QStringLiteral("inter.tmp"));
}

void TfrmSystem::LoadLanguagePage()
{
    if (promptWorkOpen_)
        return;
    // The prompts are edited in a copy of the terminal-text table.
    const QString table = DataFilePath(QStringLiteral(".int"));
    QFile::remove(PromptWorkFile());
    QFile source(table);
    QFile work(PromptWorkFile());
    const QByteArray texts = source.open(QIODevice::ReadOnly) ? source.readAll() : DefaultTerminalTexts();
    if (!work.open(QIODevice::WriteOnly) || work.write(texts) != texts.size()) {
        LogActivity(QStringLiteral("System Setup: the prompt work file cannot be written: ") + work.errorString(),
                    TLogFlags{.Show = true});
        return;
    }
    promptWorkOpen_ = true;
}

void TfrmSystem::cboLanguageChange()
{
    if (loading_ || cboLanguage->currentIndex() < 0)
        return;
    const QString name = cboLanguage->currentText();
    if (name == ReadField(settings_.LanguageName))
        return;
    // Stored with its terminator: at most 20 characters.
    WriteField(settings_.LanguageName, name.left(int(sizeof settings_.LanguageName) - 1));
}

bool TfrmSystem::WritePromptSlot(int slot)
{
    if (!promptWorkOpen_ || slot < 1 || slot > kTerminalTextCount)
        return false;
    char text[kTerminalTextSize];
    TillPromptTextOld(slot - 1, text);
    QFile work(PromptWorkFile());
    if (!work.open(QIODevice::ReadWrite) || !work.seek(qint64(slot - 1) * kTerminalTextSize) ||
        work.write(text, kTerminalTextSize) != kTerminalTextSize)
        return false;
    prompts_ = true;
    return true;
}

bool TfrmSystem::PutPromptWorkFile(QString& error)
{
    if (!promptWorkOpen_)
        return true;
    // A rename over the table: the old one stays whole until the new one is there.
    const QString table = DataFilePath(QStringLiteral(".int"));
    if (std::rename(QFile::encodeName(PromptWorkFile()).constData(), QFile::encodeName(table).constData()) != 0) {
        error = table + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    promptWorkOpen_ = false;
    return true;
}

} // namespace bv
