// What a creation run tells the user, in one place: every refusal, failure
// and note of the run, as the window's message box and the command-line
// tool show them.
#pragma once

#include <cstddef>

#include "core/templates/template_fill.h"
#include "core/text/text.h"

namespace tarnwick {

// Refusals before anything is written.
Text FieldSpoilsNameMessage(const Text& entryPath, const Text& problem);
// A run whose project folder would lie inside the folder that is its
// template.
Text TemplateHoldsFolderMessage(const Text& templateFolder);
// Why a template that was listed cannot be filled from (missing, not a
// file, not a ZIP archive, a folder that cannot be listed), in the words of
// TemplateProblemMessage; empty when it was listed.
Text TemplateListingProblem(const TemplateListing& listing, const Text& templatePath);

// The template.
// What the user is told about a template that was not taken whole; empty
// when it was.
Text TemplateProblemMessage(const TemplateFillResult& fill, const Text& templatePath);
// Files whose fields could not be filled (they were written as the
// template has them); empty when there were none.
Text FieldsNotFilledMessage(const TemplateFillResult& fill);
// Explorer and many programs cannot open a path of more than 259
// characters.
Text LongPathNote(std::size_t longestPathUnits);

// The project folder.
// A project folder that is missing after the extraction, with the
// system's reason.
Text FolderNotCreatedMessage(const Text& folderPath, const Text& reason);
Text FolderCompletedNote(const Text& folderPath, int added, int kept);

// The steps after it.
Text NoDesktopMessage();
Text ShortcutFailedMessage(const Text& linkPath, const Text& reason);
// A desktop shortcut that took a numbered name ("名称 (2)") because the
// folder's name was taken on the desktop.
Text ShortcutRenamedNote(const Text& folderName, const Text& shortcutName);
Text NoDocumentsForSettingsMessage();
Text FileManagerFailedMessage(const Text& folderPath);

}  // namespace tarnwick
