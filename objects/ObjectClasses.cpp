#include "objects/ObjectClasses.h"

#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"

namespace glyph {

void RegisterObjectClasses()
{
    for (const CRuntimeClass* cls : {&CDrawObj::classRecord, &CDrawLine::classRecord, &CDrawRect::classRecord,
                                     &CDrawGroup::classRecord, &CDrawRfid::classRecord})
        CRuntimeClass::Register(cls);
    RegisterDrawBarcodeClass();
    RegisterDrawTextClass();
    RegisterPictureClass();
}

} // namespace glyph
