#include "tests/support/doc/DocumentStandIns.h"

#include "chart/model/GraphTimeListObj.h"
#include "docbase/doc/GraphTimeList.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/StaticInstall.h"
#include "project/model/DataHeaderReader.h"

namespace kivtest {
namespace {

class RowListFactory final : public IGraphTimeListFactory {
public:
    std::unique_ptr<IGraphTimeList> Create() override { return std::make_unique<CGraphTimeListRows>(); }
};

// As the engine stores a list it did not make: a new list's form written,
// whatever was stored read past.
class NewListArchive final : public IGraphListArchive {
public:
    void Serialize(fw::CArchive& ar, IGraphTimeList&) override
    {
        CGraphTimeListObj stand;
        stand.Serialize(ar);
    }
};

class NoDataHeaders final : public IDataHeaderReader {
public:
    bool ReadHeader(const fw::CString&, CMMAHeader&) override { return false; }
};

} // namespace

void InstallDocumentStandIns()
{
    fw::InstallStatic<IGraphTimeListFactory, RowListFactory>();
    fw::InstallStatic<IGraphListArchive, NewListArchive>();
    fw::InstallStatic<IDataHeaderReader, NoDataHeaders>();
    fw::InstallStatic<IEditorCommit, NoCellEditors>();
}

} // namespace kivtest
