#include "core/HelpTopics.h"

QString HelpTopicForTab(int tabIndex)
{
    switch (tabIndex) {
    case 0:
        return kHelpTopicPupils;
    case 1:
        return kHelpTopicGrades;
    case 2:
        return kHelpTopicFirstPage;
    case 3:
    case 4:
    case 5:
        return kHelpTopicFurtherPages;
    default:
        return QString();
    }
}

QStringList AllHelpTopics()
{
    return {QString(),          kHelpTopicPupils,      kHelpTopicGrades,       kHelpTopicFirstPage,
            kHelpTopicFurtherPages, kHelpTopicPrintDialog, kHelpTopicPlaceNames, kHelpTopicShortWords,
            kHelpTopicDesigner};
}
