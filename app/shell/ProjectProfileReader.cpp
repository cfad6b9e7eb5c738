/*
 * Looks up the installed profile reader, and reads a project's profile through its box array; a
 * document of another type fails the cast and gives null.
 */
#include "app/shell/ProjectProfileReader.h"

#include "framework/core/ServiceSlot.h"
#include "instrument/system/BoxArray.h"
#include "project/model/KIV5980Doc.h"

IProjectProfileReader& ProjectProfileReader()
{
    return fw::Required<IProjectProfileReader>("the project profile reader");
}

const CMeterInterfacePrf* CProjectDocProfileReader::ProfileOf(fw::CDocument& doc)
{
    auto* project = dynamic_cast<CKIV5980Doc*>(&doc);
    return project ? &project->GetBoxArray().GetProfile() : nullptr;
}
