// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

// The offscreen platform binds the keys of Windows only; the themes of the Linux desktops
// add those of X11, among them Ctrl+K (delete to the end of the line) and Ctrl+D (delete).
// While an object of this class lives, the application's theme binds them too. A test that
// uses it links Qt6::GuiPrivate.
class DesktopKeyBindings : public QPlatformTheme
{
public:
    DesktopKeyBindings()
        : m_theme(QGuiApplicationPrivate::platform_theme)
    {
        QGuiApplicationPrivate::platform_theme = this;
    }
    ~DesktopKeyBindings() override { QGuiApplicationPrivate::platform_theme = m_theme; }
    DesktopKeyBindings(const DesktopKeyBindings &) = delete;
    DesktopKeyBindings &operator=(const DesktopKeyBindings &) = delete;

    QVariant themeHint(ThemeHint hint) const override
    {
        if (hint == KeyboardScheme)
            return int(X11KeyboardScheme);
        return m_theme ? m_theme->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }
    const QPalette *palette(Palette type) const override
    {
        return m_theme ? m_theme->palette(type) : QPlatformTheme::palette(type);
    }
    const QFont *font(Font type) const override
    {
        return m_theme ? m_theme->font(type) : QPlatformTheme::font(type);
    }

private:
    QPlatformTheme *const m_theme;
};
