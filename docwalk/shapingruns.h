// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

class QTextLayout;

// Ends the runs Qt's text engine shapes a text layout's text in at given places, where a
// format of the layout's own starting there would: glyphs do not kern across a run's end.
// QTextLayout::setFormats does as much, but on a block's layout it also reports the block to
// the document as changed, which reaches every listener to the document (assistive technology
// among them) with the next edit; this reports nothing.
class ShapingRuns
{
public:
    // Replaces the run ends set before (offsets in the layout's text, in order) and lays the
    // layout out anew when next asked. False, and the layout left as it was, unless the program
    // runs on the Qt it was built with and the layout then reports the ends back; once a layout
    // has not, none is asked again.
    static bool endAt(QTextLayout &layout, const QList<int> &ends);
    // Whether endAt can set run ends here: false on another Qt than the program was built with,
    // and once a layout did not report the ends back.
    static bool canEnd();
    // The run ends set here, from the layout's formats.
    static QList<int> endsOf(const QTextLayout &layout);

    // While one lives, no run ends are set, as on another Qt: what the fallback is tested
    // with.
    class Refusal
    {
        Q_DISABLE_COPY_MOVE(Refusal)

    public:
        Refusal();
        ~Refusal();
    };
};
