// SPDX-License-Identifier: MIT
#pragma once

// The three-journal, one-conference catalogue that the interaction and accessibility tests open,
// and what they both do with it.

#include "windowfixture.h"

#include "mainwindow/slidingpages.h"

#include <QImage>
#include <QToolButton>

namespace ovrika::testing {

inline const QByteArray kBom = "\xEF\xBB\xBF";
inline const QByteArray kDisc = "Matematyka;101\r\nFizyka;102\r\nChemia;103\r\n";
// Alfa: both ISSNs, disciplines 101 and 102. Beta: no ISSNs, 101. Gamma: ISSN only, 102.
inline const QByteArray kJournals = "1;Alfa Journal;1234-5679;2345-678X;;;;100;x;x;\r\n"
                                    "2;Beta Review;;;;;;40;x;;\r\n"
                                    "3;Gamma Letters;1111-2222;;;;;70;;x;\r\n";
inline const QByteArray kConferences = "1;Konferencja Delta;20;;\r\n";
inline const QString kAlfaKey = QStringLiteral("Czas.(Id.1, Kol.1)");
inline const QString kBetaKey = QStringLiteral("Czas.(Id.2, Kol.1)");

inline bool openDisciplinesPage(TFOvrikaMain &w)
{
    QTest::mouseClick(ButtonDyscypliny(w), Qt::LeftButton);
    return QTest::qWaitFor(
        [&w] { return TabControlMain(w)->currentIndex() == 1 && !TabControlMain(w)->isSliding(); });
}

inline int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    }
    return n;
}

} // namespace ovrika::testing
