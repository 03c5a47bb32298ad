#pragma once
// Texts of the newer layer in the workstation's language. The language library is bound by
// the main window (it installs the translator); until then, and while AppMgr does not exist,
// texts stay as they are. The labels and wildcard entries are translated once and kept.

#include <QString>
#include <functional>

class QWidget;

namespace bv {

// Gives the translation of a text, or the text itself when it has none; throws bv::Exception
// when the language library fails. `databaseDictionary` picks the database's own word list.
using LanguageTranslator = std::function<QString(const QString& text, bool databaseDictionary)>;

// Installs the translator (an empty one removes it) and forgets the kept labels.
void SetLanguageTranslator(LanguageTranslator translator);

// The text for this workstation's language. With AppMgr: "Organization" becomes "Organisation"
// outside the Orbisane edition and "Till" always "Terminal" before the lookup; a failing library
// shows "Error in language DLL : '<text>'" and its message for 3 seconds and the text is kept.
QString GetLanguageStringDLL(const QString& text, bool databaseDictionary = false);

// Translates the captions, hints and items of a control and everything inside it (database mode).
void AssignObjectProperties(QWidget* control);

// Forgets the kept labels (the language or the edition changed).
void ResetTranslatedConstants();

QString CONST_EVENT_STR();
QString CONST_CUSTOMER_STR();
QString CONST_SERVER_STR();
QString CONST_SUITE_STR();
QString CONST_ORDERNUMBER_STR();
QString CONST_PRINTED_STR();
QString CONST_ADOTOTAL_STR();
QString CONST_EDOTOTAL_STR();
QString CONST_ITEMTOTAL_STR();
QString CONST_DISCOUNT_STR();
QString CONST_SERVCHRG_STR();
QString CONST_TIPS_STR();
QString CONST_TAXEXC_STR();
QString CONST_TAXINC_STR();
QString CONST_TOTAL_STR();
QString CONST_CUSTOMERSUMMARY_STR();
QString CONST_PREAUTH_STR();
QString CONST_OTHERPAYMENTS_STR();
QString CONST_TIPAMOUNT_STR();
QString CONST_DESCRIPTION_STR();
QString CONST_ERROR_STR();
QString CONST_WARNING_STR();
QString CONST_ADD_STR();
QString CONST_MODIFY_STR();
QString CONST_DELETE_STR();
QString CONST_RELOAD_STR();
QString CONST_RESET_STR();
QString CONST_ORGANIZATION_STR(); // "Organization" in the Orbisane edition, else "Organisation"
QString CONST_DEPARTMENT_STR();   // "Site" where sites are shown, else "Department"
QString CONST_COLOUR_STR();       // "Color" in the Orbisane edition, else "Colour"
QString SHEETSTATE_LC_OPEN();
QString SHEETSTATE_LC_VALID();
QString SHEETSTATE_LC_POSTED();

// First entries of look-up lists: " <" + translated word(s) + ">".
QString WILDCARDSTRINGSYSTEM();       // " <System Wide>"
QString WILDCARDSTRINGORGANIZATION(); // " <Organisation Wide>" where organisations are shown, else the system-wide entry
QString WILDCARDSTRINGNONE();         // " <None>"
QString WILDCARDSTRINGNULL();         // " <Please select>"
QString WILDCARDSTRINGALL();          // " <All>"
QString WILDCARDPLEASESELECTORG();    // " <Please select an Organisation>"

} // namespace bv
