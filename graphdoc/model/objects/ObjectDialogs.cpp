/*
 * Gives the graph objects access to the installed dialog service.
 */
#include "graphdoc/model/objects/ObjectDialogs.h"

IGraphObjectDialogs& GraphObjectDialogs()
{
    return fw::Required<IGraphObjectDialogs>("The graph objects' dialogs");
}
