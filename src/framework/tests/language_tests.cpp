#include "framework/application_manager.h"
#include "framework/language.h"
#include "platform/exception.h"
#include "platform/message_service.h"
#include "scripted_messages.h"
#include "support/temp_home.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace bv;

namespace {
struct LanguageFixture : ::testing::Test {
    ~LanguageFixture() override
    {
        SetLanguageTranslator({});
        FreeAppMgr();
    }
    test::TempHome home;
    test::ScriptedMessages scripted;
    std::shared_ptr<ScriptedMessageService>& service = scripted.service;
};

// A small dictionary that counts its look-ups.
struct Dictionary {
    int lookups = 0;
    QHash<QString, QString> words{{"Event", "Evento"},       {"None", "Ninguno"},   {"Please select", "Elija"},
                                  {"Organisation", "Organizaci\u00f3n"}, {"Wide", "Entera"}, {"System Wide", "Todo"},
                                  {"Terminal Number", "N\u00famero de terminal"}};
    LanguageTranslator Translator()
    {
        return [this](const QString& text, bool) {
            ++lookups;
            if (text == QLatin1String("Broken"))
                throw Exception(QStringLiteral("dictionary file damaged"));
            return words.value(text, text);
        };
    }
};
} // namespace

TEST_F(LanguageFixture, TextsStayAsTheyAreWithoutAppMgr)
{
    Dictionary dictionary;
    SetLanguageTranslator(dictionary.Translator());
    EXPECT_EQ(GetLanguageStringDLL(QStringLiteral("Till Number")), QStringLiteral("Till Number"));
    EXPECT_EQ(CONST_EVENT_STR(), QStringLiteral("Event"));
    EXPECT_EQ(WILDCARDSTRINGNONE(), QStringLiteral(" <None>"));
    EXPECT_EQ(dictionary.lookups, 0);
}

TEST_F(LanguageFixture, WordSubstitutionsComeBeforeTheLookup)
{
    CreateAppMgr().SetApplicationType(atBrenvault);
    const struct {
        TApplicationType type;
        const char* text;
        const char* result;
    } cases[] = {
        {atBrenvault, "Till Number", "Terminal Number"},
        {atBrenvault, "Organization", "Organisation"},
        {atOrbisane, "Organization", "Organization"},
        {atOrbisane, "Tills of the Organization", "Terminals of the Organization"},
        {atBrenvault, "Until", "Until"},
    };
    for (const auto& c : cases) {
        AppMgr->SetApplicationType(c.type);
        EXPECT_EQ(GetLanguageStringDLL(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
    }
    Dictionary dictionary;
    SetLanguageTranslator(dictionary.Translator());
    EXPECT_EQ(GetLanguageStringDLL(QStringLiteral("Till Number")), QStringLiteral("N\u00famero de terminal"));
    EXPECT_EQ(GetLanguageStringDLL(QStringLiteral("Untranslated")), QStringLiteral("Untranslated"));
}

TEST_F(LanguageFixture, AFailingLibraryShowsItsErrorForThreeSecondsAndKeepsTheText)
{
    CreateAppMgr();
    QStringList shown;
    Dictionary dictionary;
    SetLanguageTranslator(dictionary.Translator());
    EXPECT_EQ(GetLanguageStringDLL(QStringLiteral("Broken")), QStringLiteral("Broken"));
    ASSERT_EQ(service->Boxes().size(), 1u);
    EXPECT_EQ(service->Boxes()[0].text, QStringLiteral("Error in language DLL : 'Broken'\rdictionary file damaged"));
}

TEST_F(LanguageFixture, LabelsAndWildcardsAreTranslatedOnceAndKept)
{
    CreateAppMgr().SetApplicationType(atOrbisane);
    Dictionary dictionary;
    SetLanguageTranslator(dictionary.Translator());
    EXPECT_EQ(CONST_EVENT_STR(), QStringLiteral("Evento"));
    const int after = dictionary.lookups;
    EXPECT_EQ(CONST_EVENT_STR(), QStringLiteral("Evento"));
    EXPECT_EQ(dictionary.lookups, after);

    EXPECT_EQ(CONST_ORGANIZATION_STR(), QStringLiteral("Organization"));
    EXPECT_EQ(CONST_COLOUR_STR(), QStringLiteral("Color"));
    EXPECT_EQ(CONST_DEPARTMENT_STR(), QStringLiteral("Department"));
    EXPECT_EQ(WILDCARDSTRINGNONE(), QStringLiteral(" <Ninguno>"));
    EXPECT_EQ(WILDCARDSTRINGNULL(), QStringLiteral(" <Elija>"));
    EXPECT_EQ(WILDCARDSTRINGALL(), QStringLiteral(" <All>"));
    EXPECT_EQ(WILDCARDSTRINGSYSTEM(), QStringLiteral(" <Todo>"));
    EXPECT_EQ(WILDCARDSTRINGORGANIZATION(), QStringLiteral(" <Organization Entera>"));
    EXPECT_EQ(WILDCARDPLEASESELECTORG(), QStringLiteral(" <Please select an Organization>"));

    AppMgr->SetApplicationType(atFennaroCorporate);
    ResetTranslatedConstants();
    EXPECT_EQ(CONST_ORGANIZATION_STR(), QStringLiteral("Organizaci\u00f3n"));
    EXPECT_EQ(CONST_COLOUR_STR(), QStringLiteral("Colour"));
    EXPECT_EQ(CONST_DEPARTMENT_STR(), QStringLiteral("Site"));

    AppMgr->SetApplicationType(atBrenvault); // one organisation: the system-wide entry
    ResetTranslatedConstants();
    EXPECT_EQ(WILDCARDSTRINGORGANIZATION(), QStringLiteral(" <Todo>"));
    EXPECT_EQ(SHEETSTATE_LC_VALID(), QStringLiteral("Validated"));
    EXPECT_EQ(CONST_ORDERNUMBER_STR(), QStringLiteral("Order #"));
}

TEST_F(LanguageFixture, AssignObjectPropertiesTranslatesAWholeForm)
{
    Dictionary dictionary;
    dictionary.words.insert(QStringLiteral("OK"), QStringLiteral("Vale"));
    dictionary.words.insert(QStringLiteral("Press"), QStringLiteral("Pulse"));
    SetLanguageTranslator(dictionary.Translator());
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(QStringLiteral("Event"));
    auto* button = new QPushButton(QStringLiteral("OK"));
    button->setToolTip(QStringLiteral("Press"));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("None"), QStringLiteral("Event")});
    layout->addWidget(label);
    layout->addWidget(button);
    layout->addWidget(combo);

    AssignObjectProperties(&form); // file mode: nothing changes
    EXPECT_EQ(label->text(), QStringLiteral("Event"));

    CreateAppMgr();
    AssignObjectProperties(&form);
    EXPECT_EQ(label->text(), QStringLiteral("Evento"));
    EXPECT_EQ(button->text(), QStringLiteral("Vale"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Pulse"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Ninguno"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Evento"));
}
