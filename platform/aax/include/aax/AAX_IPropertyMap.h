#pragma once
#include "aax/AAX.h"

// Properties of a processing component; the host owns the map.
class AAX_IPropertyMap {
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
    // False when the property was never added.
    virtual bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const = 0;
};
