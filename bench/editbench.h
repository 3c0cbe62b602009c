// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "childreport.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class BenchOptions;
class ResultTable;
class SampleFiles;
class Samples;

// The figures measured inside the edit area on the offscreen platform: open, memory,
// save, typing, paste and the single long line. Every measurement runs in a fresh child
// process; the editor and the floor take turns, the order swapped every round.
class EditBench
{
public:
    EditBench(const BenchOptions &options, const SampleFiles &files, ResultTable &table);

    void measureOpen();
    void measureSave();
    void measureTyping();
    void measurePaste();
    void measureSingleLine();

private:
    using Take = std::function<void(bool editor, const ChildReport &report)>;

    // partial: a child stopped at the limit still gives what it printed until then.
    std::optional<ChildReport> runChild(const QStringList &arguments, std::chrono::seconds limit,
        QString &error, bool partial = false) const;
    bool alternate(const QStringList &editorArguments, const QStringList &floorArguments,
        std::chrono::seconds limit, const Take &take, QString &error) const;
    void measureOpenOf(const QString &path, const QString &label, bool withMemory, double limit);
    void measureSaveOf(const QString &path, const QString &label);
    void addSaveParts(const ChildReport &report, const QString &label, double read);
    void measureIdle(const QString &path, const QString &label);
    void measureWidgetAlone(const QString &path, const QString &label);
    void addPasteDroppingFormatting(
        const Samples &editor, const QString &size, const QString &into);

    const BenchOptions &m_options;
    const SampleFiles &m_files;
    ResultTable &m_table;
};
