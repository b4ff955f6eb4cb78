#pragma once

#include <QLatin1StringView>
#include <QString>

// The sections of pennix.ini and their keys, named once for every reader and
// writer. Names match without regard to case.
namespace SettingsKeys {

// The window and the editor: the settings loader, the View toggles and the
// preferences dialog.
namespace Desktop {
inline constexpr QLatin1StringView section{"Desktop"};
inline constexpr QLatin1StringView wordWrap{"WordWrap"};
inline constexpr QLatin1StringView toolbar{"Toolbar"};
inline constexpr QLatin1StringView statusbar{"Statusbar"};
inline constexpr QLatin1StringView wizards{"Wizards"};
inline constexpr QLatin1StringView background{"Background"};
inline constexpr QLatin1StringView fontColor{"FontColor"};
// Empty until the first-run text has been shown, then "No".
inline constexpr QLatin1StringView firstRun{"New"};

// The colours while the file gives none.
inline constexpr QLatin1StringView defaultBackground{"clSilver"};
inline constexpr QLatin1StringView defaultFontColor{"clBlack"};
} // namespace Desktop

// Open Recent's pages, "File1" the newest.
namespace Recent {
inline constexpr QLatin1StringView section{"Recent"};
inline QString pageKey(int index)
{
    return QLatin1StringView("File") + QString::number(index + 1);
}
} // namespace Recent

// The page's zoom on the screen, in steps.
namespace Zoom {
inline constexpr QLatin1StringView section{"Zoom"};
inline constexpr QLatin1StringView steps{"Steps"};
} // namespace Zoom

// How the page is shown and helped: whether its lines are numbered, whether
// names are completed as they are typed.
namespace View {
inline constexpr QLatin1StringView section{"View"};
inline constexpr QLatin1StringView lineNumbers{"LineNumbers"};
inline constexpr QLatin1StringView completeAsYouType{"CompleteAsYouType"};
} // namespace View

// Whether the live preview is shown, and whether it frames the element the
// caret is in.
namespace Preview {
inline constexpr QLatin1StringView section{"Preview"};
inline constexpr QLatin1StringView visible{"Visible"};
inline constexpr QLatin1StringView followCaret{"FollowCaret"};
} // namespace Preview

} // namespace SettingsKeys
