#pragma once
// The language binding: every user-facing text of the older layer passes through here.
// Translations come from the maker's language library ("Tindravel.dll" in file mode,
// "Sorvelline.dll" in database mode); a missing library, function or translation gives
// the text back unchanged.

#include <QString>
#include <functional>
#include <optional>

namespace bv {

struct LanguageContext {
    std::function<bool()> NewerLayerUp;    // database mode translates only once it is up (AppMgr)
    std::function<QString()> LanguageName; // passed to the library (the core's GetLanguageName)
    void* MainWindow = nullptr;            // handed to the library as its owner
};

// What the binding asks of the program; the data mode comes from the settings record.
LanguageContext& Language();

// The translation of `text`, or `text` itself; never fails.
QString LanguageText(const QString& text);

// Installs the translation for both layers: the core's TranslateText and the newer layer's
// labels (the database-mode library), with `owner` as the libraries' owner window. Removing
// takes them away again when `owner` installed them.
void InstallLanguageHooks(void* owner);
void RemoveLanguageHooks(void* owner);

// The file-mode library's language list: "English" / none without the library.
QString GetLanguageFirst();
std::optional<QString> GetLanguageNext();

// Forgets every binding (tests load other libraries between cases).
void ResetLanguageBinding();

} // namespace bv
