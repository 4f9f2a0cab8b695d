/*
 * Gives the database layer the client's process-wide interfaces and each thread's throwing status,
 * and turns a failed status into FbError. The interface getters create their object on first use
 * and return the same pointer afterwards. raise walks the status vector for its GDS codes and
 * first system error number, formats the client's text and throws. raiseTruncation builds a vector
 * by hand and sends it through raise, so the caller gets the same FbError the client would have
 * produced.
 */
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
    // thread_local gives each thread its own wrapper, so the status of a call on one thread never
    // mixes with a call on another.
    thread_local ThrowStatusWrapper wrapper(master()->getStatus());
    return &wrapper;
}

void raise(const IStatus *status)
{
    // formatStatus truncates the text to fit these 4096 bytes.
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus *>(status));
    const ISC_STATUS *errors = status->getErrors();
    const int sqlCode = int(isc_sqlcode(errors));
    // Every code of the vector, and the system's error number where one is given.
    QList<long> codes;
    int osError = 0;
    // Each entry is a kind followed by one value, except isc_arg_cstring, which carries a length
    // and a pointer, hence the extra skip. Example: {isc_arg_gds, A, isc_arg_unix, 2, isc_arg_end}
    // yields codes [A] and osError 2.
    for (const ISC_STATUS *p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_cstring) {
            p += 2;
            continue;
        }
        // Only the first system error number is kept; a later isc_arg_unix is skipped.
        if (kind == isc_arg_gds)
            codes << long(*p);
        else if (kind == isc_arg_unix && osError == 0)
            osError = int(*p);
        ++p;
    }
    // The client's own words: UTF-8 from the system, or our WIN1252 text quoted back.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArray(buffer));
    // Bytes that are not valid UTF-8 are read again as WIN1252.
    if (utf8.hasError())
        text = TextCodec::decode(QByteArray(buffer));
    throw FbError(text, sqlCode, codes, osError);
}

void raiseTruncation(unsigned expected, unsigned actual)
{
    // Three GDS codes followed by two numbers, expected and actual, the arguments the
    // truncation-limits text takes.
    const ISC_STATUS errors[] = {isc_arg_gds, isc_arith_except, isc_arg_gds, isc_string_truncation,
                                 isc_arg_gds, isc_trunc_limits, isc_arg_number, ISC_STATUS(expected),
                                 isc_arg_number, ISC_STATUS(actual), isc_arg_end};
    // Dispose frees the status as raise throws out of this frame.
    std::unique_ptr<IStatus, Dispose> status(master()->getStatus());
    status->setErrors(errors);
    raise(status.get());
}

}
