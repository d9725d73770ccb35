/*
 * Expands the one settings list twice, first to define the globals and then to assign their
 * defaults again, so both use the same values. The extension lists are built by splitting fixed
 * texts at commas.
 */
#include "engine/options/OrvoGlobalsSettings.h"

#include "engine/options/OrvoGlobalsSettingsTable.h"

#define ORVO_DEFINE_SETTING(type, name, value) type name = value;
ORVO_SETTINGS(ORVO_DEFINE_SETTING)
#undef ORVO_DEFINE_SETTING

bool &DontSaveProfileChanges = DontSavePasswords;

QStringList DefaultASCIIExtensions()
{
    // The split does not trim, so a space after a comma would become part of the extension.
    return QStringLiteral(".am,.asp,.aspx,.bat,.c,.cfm,.cgi,.conf,.cpp,.css,.dhtml,.diz,.h,.hpp,"
                          ".htm,.html,.in,.inc,.java,.js,.jsp,.lua,.m4,.mak,.md5,.nfo,.nsi,.pas,"
                          ".patch,.phtml,.php,.php4,.php5,.pl,.po,.py,.qmail,.sh,.shtml,.sql,.svg,"
                          ".tcl,.tpl,.txt,.vbs,.xhtml,.xml,.xrc")
        .split(QLatin1Char(','));
}

QStringList DefaultKnownOptimizeExtensions()
{
    return QStringLiteral(".asp,.aspx,.css,.dhtml,.htm,.html,.js,.php,.php3,.xhtml,.xml").split(QLatin1Char(','));
}

QStringList DefaultOptimizeExtensions()
{
    return QStringLiteral(".css,.dhtml,.htm,.html,.xhtml,.xml").split(QLatin1Char(','));
}

void ResetSettingsToDefaults()
{
// Plain assignment to the existing globals, so references and pointers to them stay valid.
#define ORVO_RESET_SETTING(type, name, value) name = value;
    ORVO_SETTINGS(ORVO_RESET_SETTING)
#undef ORVO_RESET_SETTING
}
