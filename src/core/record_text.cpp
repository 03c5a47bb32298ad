#include "core/record_text.h"

namespace bv {

namespace {
std::function<QString(const QString&)>& Translator()
{
    static std::function<QString(const QString&)> translator;
    return translator;
}
} // namespace

QString RecordWord(const QString& word)
{
    const auto& translator = Translator();
    return translator ? translator(word) : word;
}

void SetRecordTranslator(std::function<QString(const QString&)> translator)
{
    Translator() = std::move(translator);
}

QString NumberedName(const QString& word, unsigned number, int cut)
{
    QString text = RecordWord(word);
    if (cut > 0)
        text.truncate(cut);
    return text + QLatin1Char(' ') + QString::number(number);
}

} // namespace bv
