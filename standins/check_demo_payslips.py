#!/usr/bin/env python3
"""check_demo_payslips.py <entity.db> <kvr_standin_pac.txt> <reference-dir>

The demo tenant's stamped payslip CFDI as an outside party checks them: each
one's seals by verify_stamped_cfdi.py (xsltproc, openssl), its payroll
complement against the tax authority's nomina12.xsd (catNomina.xsd of the
reference folder; the states' catalogue, not in that folder, taken as any
text); and the PDFs answering the print requests (ZIPs attached to the
"PayVoucher" rows) read by pdftotext: both RFCs and the UUID of every
payslip. Prints one line per check and exits 1 when any fails."""
import io, os, sqlite3, subprocess, sys, tempfile, zipfile

db, pac, ref = sys.argv[1], sys.argv[2], sys.argv[3]
sat = os.path.join(ref, 'sat/resources/www.sat.gob.mx/sitio_internet/cfd')
here = os.path.dirname(os.path.abspath(__file__))
failed = 0


def report(ok, text):
    global failed
    print(('OK ' if ok else 'FAIL ') + text)
    failed += not ok


con = sqlite3.connect(db)
# The data layer's case-blind collation, which the tables' text columns name.
con.create_collation('KVR_CI', lambda a, b: (a.casefold() > b.casefold()) - (a.casefold() < b.casefold()))
payslips = con.execute("SELECT Id, XML, UUID FROM electronic_invoice WHERE Source_Type='PYIn1' AND Status=70 "
                       "ORDER BY Id").fetchall()
report(len(payslips) > 0, '%d stamped payslips' % len(payslips))
with tempfile.TemporaryDirectory() as d:
    # The stand-in's PAC file holds its key, then its certificate: the
    # certificate alone for the seal check.
    lines = open(pac).read().split('\n')
    report(len(lines) >= 2 and lines[1].strip() != '', 'the test PAC\'s certificate')
    pac = os.path.join(d, 'pac.b64')
    open(pac, 'w').write(lines[1].strip() if len(lines) >= 2 else '')
    xsd = open(os.path.join(sat, 'nomina/nomina12.xsd'), encoding='utf-8').read()
    for old, new in (('../catalogos/catCFDI.xsd', os.path.join(d, 'catCFDI.xsd')),
                     ('../tipoDatos/tdCFDI/tdCFDI.xsd', os.path.join(sat, 'tipoDatos/tdCFDI/tdCFDI.xsd')),
                     ('../catalogos/Nomina/catNomina.xsd', os.path.join(sat, 'catalogos/Nomina/catNomina.xsd'))):
        if old not in xsd:
            report(False, 'nomina12.xsd names no ' + old)
        xsd = xsd.replace(old, new)
    open(os.path.join(d, 'nomina12.xsd'), 'w', encoding='utf-8').write(xsd)
    open(os.path.join(d, 'catCFDI.xsd'), 'w').write(
        '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" '
        'targetNamespace="http://www.sat.gob.mx/sitio_internet/cfd/catalogos"><xs:simpleType name="c_Estado">'
        '<xs:restriction base="xs:string"/></xs:simpleType></xs:schema>')
    for pid, xml, uuid in payslips:
        path = os.path.join(d, pid + '.xml')
        open(path, 'w', encoding='utf-8').write(xml)
        seals = subprocess.run([sys.executable, os.path.join(here, 'verify_stamped_cfdi.py'), path, pac, ref],
                               capture_output=True, text=True)
        report(seals.returncode == 0, pid + ' seals: ' + seals.stdout.replace('\n', '; '))
        start, end = xml.find('<nomina12:Nomina '), xml.find('</nomina12:Nomina>')
        if start < 0 or end < 0:
            report(False, pid + ' has no payroll complement')
            continue
        fragment = xml[start:end + len('</nomina12:Nomina>')]
        fragment = fragment[:16] + ' xmlns:nomina12="http://www.sat.gob.mx/nomina12"' + fragment[16:]
        part = os.path.join(d, pid + '_nomina.xml')
        open(part, 'w', encoding='utf-8').write(fragment)
        lint = subprocess.run(['xmllint', '--noout', '--nonet', '--schema', os.path.join(d, 'nomina12.xsd'), part],
                              capture_output=True, text=True)
        report(lint.returncode == 0, pid + ' complement: ' + lint.stderr.strip())
    texts = []
    for (blob,) in con.execute("SELECT CAST(A.File AS BLOB) FROM attachments A JOIN process P ON P.Id=A.Link_Id WHERE "
                               "P.Process_Type='PayVoucher' AND P.Status=70"):
        data = blob if isinstance(blob, bytes) else blob.encode('latin-1')
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            names = z.namelist()
            report(len(names) == 1 and names[0].endswith('.pdf'), 'one PDF an archive: %s' % names)
            pdf = os.path.join(d, 'print.pdf')
            open(pdf, 'wb').write(z.read(names[0]))
        texts.append(subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True).stdout)
    report(len(texts) == len(payslips), '%d PDFs for %d payslips' % (len(texts), len(payslips)))
    for text in texts:
        report('RFC emisor: EKU9003173C9' in text and 'RFC receptor: ' in text, 'both RFCs in a PDF')
    for pid, _, uuid in payslips:
        report(any(uuid in t for t in texts), pid + ' printed with its UUID ' + uuid)
sys.exit(1 if failed else 0)
