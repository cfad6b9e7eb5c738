/*
 * Registers two document classes for dynamic creation and stores or loads a note.
 */
#include "tests/framework/core/DocTestClasses.h"

namespace doctest {

FW_IMPLEMENT_DYNCREATE(NoteDoc, fw::CDocument)
FW_IMPLEMENT_DYNCREATE(ApartNoteDoc, NoteDoc)

void NoteDoc::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << text;
        if (failStore) {
            // Flushed first, so the failure comes with part already written.
            ar.Flush();
            fw::ThrowFileException(fw::CFileException::diskFull);
        }
        ar << number;
    } else {
        ar >> text >> number;
    }
}

} // namespace doctest
