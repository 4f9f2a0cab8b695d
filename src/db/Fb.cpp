#include "db/Fb.h"
#include "db/FbError.h"
#include "common/TextCodec.h"

#include <QStringDecoder>

#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace Fb {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

IProvider *provider()
{
    static IProvider *p = master()->getDispatcher();
    return p;
}

ThrowStatusWrapper *st()
{
    thread_local ThrowStatusWrapper wrapper(master()->getStatus());
    return &wrapper;
}

void raise(const IStatus *status)
{
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus *>(status));
    const ISC_STATUS *errors = status->getErrors();
    const long gds = (errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    const int sqlCode = int(isc_sqlcode(errors));
    // The client's own words: UTF-8 from the system, or our WIN1252 text quoted back.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArray(buffer));
    if (utf8.hasError())
        text = TextCodec::decode(QByteArray(buffer));
    throw FbError(text, sqlCode, gds);
}

void raiseTruncation(unsigned expected, unsigned actual)
{
    const ISC_STATUS errors[] = {isc_arg_gds, isc_arith_except, isc_arg_gds, isc_string_truncation,
                                 isc_arg_gds, isc_trunc_limits, isc_arg_number, ISC_STATUS(expected),
                                 isc_arg_number, ISC_STATUS(actual), isc_arg_end};
    std::unique_ptr<IStatus, Dispose> status(master()->getStatus());
    status->setErrors(errors);
    raise(status.get());
}

}

bool FbError::isForeignKeyViolation() const
{
    return m_gdsCode == isc_foreign_key;
}

bool FbError::isUniqueViolation() const
{
    return m_gdsCode == isc_unique_key_violation || m_gdsCode == isc_no_dup;
}
