/*
 * Holds the parameter array and passes parameter events on. A restored state goes to the page as
 * normalized values, a reset runs the editor-side handler for each parameter, and a change from
 * the UI sets the value, tells the host, then runs both change handlers.
 */
#include "IEditorDelegate.h"

IEditorDelegate::IEditorDelegate(int nParams)
    : mNParams(nParams > 0 ? nParams : 0), mParams(std::make_unique<IParam[]>(size_t(mNParams))) {}

IEditorDelegate::~IEditorDelegate() = default;

void IEditorDelegate::OnRestoreState() {
    for (int i = 0; i < NParams(); ++i)
        SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

void IEditorDelegate::OnParamReset(EParamSource source) {
    for (int i = 0; i < NParams(); ++i) OnParamChangeUI(i, source);
}

void IEditorDelegate::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
    GetParam(paramIdx)->SetNormalized(normalizedValue);
    InformHostOfParamChange(paramIdx, normalizedValue);
    OnParamChange(paramIdx, kUI, -1);
    OnParamChangeUI(paramIdx, kUI);
}
