/*
 * Checks the variables menu against the standard variable set. Every inserted text must be a
 * %name% reference, optionally followed by a [layout] or an =argument, whose name the set finds
 * and whose layout that variable accepts. Every listed variable but the constant must be offered,
 * and the item stream must open and close its submenus in pairs.
 */
#include "rules/VariablesMenu.h"

#include "metadata/VariableGroups.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace quelt;

namespace {

// "%jpeg_date[dd-mm-yyyy]%" -> name "jpeg_date", layout "dd-mm-yyyy";
// "%midi_track_title=0%" -> name "midi_track_title".
struct Reference {
    QString name;
    QString layout;
};

Reference Parse(const QString& text)
{
    // Drops the leading and trailing percent signs; the text was checked to start and end with one
    // before Parse is called.
    QString body = text.mid(1, text.size() - 2);
    Reference ref;
    if (const qsizetype open = body.indexOf(u'['); open >= 0) {
        // Takes what lies between the bracket and the last character: for "jpeg_date[dd-mm-yyyy]"
        // (21 characters, bracket at 9), mid(10, 10) gives "dd-mm-yyyy".
        ref.layout = body.mid(open + 1, body.size() - open - 2);
        body.truncate(open);
    }
    // Looked for only after the layout is cut off, so "midi_track_title=0" leaves
    // "midi_track_title".
    if (const qsizetype equals = body.indexOf(u'='); equals >= 0)
        body.truncate(equals);
    ref.name = body;
    return ref;
}

TEST(VariablesMenu, EveryInsertedTextIsAReferenceTheExpanderKnowsWithALayoutItAccepts)
{
    const QStringList texts = VariablesMenuTexts();
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(text.startsWith(u'%') && text.endsWith(u'%'));
        const Reference ref = Parse(text);
        const VariableSet::Entry* entry = StandardVariables().find(ref.name);
        ASSERT_NE(entry, nullptr);
        // A text without brackets counts as VariableLayout::None, so a plain reference passes only
        // if its variable accepts no layout.
        const VariableLayout layout =
            ref.layout.isEmpty() ? VariableLayout::None : LayoutFromText(ref.layout).value_or(VariableLayout::None);
        EXPECT_TRUE(ref.layout.isEmpty() || LayoutFromText(ref.layout).has_value());
        // The variable's accepted layouts are a bit mask; the chosen layout's bit must be set in
        // it.
        EXPECT_NE(entry->info.layouts & LayoutBit(layout), 0u);
    }
}

// The menu offers every variable of every group (the constant is written by hand).
TEST(VariablesMenu, OffersEveryVariableOfTheExpander)
{
    QSet<QString> offered;
    // Only names are kept, so a variable offered under several layouts counts once.
    for (const QString& text : VariablesMenuTexts())
        offered.insert(Parse(text).name);
    for (const VariableSet::Listed& variable : StandardVariables().list()) {
        if (variable.name == QLatin1String("const"))
            continue;
        EXPECT_TRUE(offered.contains(variable.name)) << variable.name.toStdString();
    }
}

TEST(VariablesMenu, SubmenusAreBalancedAndDateAndTimeItemsOfferTheirLayouts)
{
    int depth = 0;
    for (const VariableMenuItem& item : VariablesMenuItems()) {
        if (item.kind == VariableMenuKind::Submenu)
            ++depth;
        if (item.kind == VariableMenuKind::EndSubmenu)
            --depth;
        // Failing here means an EndSubmenu came before its Submenu.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    const QStringList texts = VariablesMenuTexts();
    for (const char* expected : {"%curr_date[dd-mm-yyyy]%", "%curr_date[mm-dd-yyyy]%", "%curr_date[yyyy-mm-dd]%",
                                 "%curr_time[hh-mm]%", "%curr_time[hh-mm-ss]%", "%jpeg_time-taken[hh-mm-ss]%",
                                 "%doc_date_saved[yyyy-mm-dd]%", "%random_letters_numbers=10%",
                                 "%midi_track_tempo=0%", "%video_date[yyyy-mm-dd]%", "%video_time[hh-mm]%"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;
    // A single ampersand in a Qt menu caption marks a shortcut, so a literal one is doubled.
    EXPECT_EQ(LiteralMenuCaption(u"Random Letters & Numbers"), QStringLiteral("Random Letters && Numbers"));
}

} // namespace
