#!/usr/bin/env python3
"""verify_stamped_cfdi.py <cfdi.xml> <pac-certificate-base64-file> <reference-dir>

Checks a stamped CFDI 3.3 as an outside party would: the original string by
the tax authority's 3.3 stylesheet (xsltproc), its Sello verified by openssl
against the CFDI's own Certificado (SHA-256); the stamp's original string by
the TFD 1.1 stylesheet, its SelloSAT verified against the given PAC
certificate. Prints one line per check and exits 1 when any fails."""
import base64, os, subprocess, sys, tempfile, xml.dom.minidom

xml_path, pac_file, ref = sys.argv[1], sys.argv[2], sys.argv[3]
sat = os.path.join(ref, 'sat/resources/www.sat.gob.mx')
sheets = {'cfdi': 'sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt',
          'tfd': 'sitio_internet/cfd/TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt'}


def run(*a, inp=None):
    return subprocess.run(a, input=inp, capture_output=True)


def verify(der_b64, sig_b64, data, d, name):
    open(d + '/' + name + '.der', 'wb').write(base64.b64decode(der_b64))
    run('openssl', 'x509', '-inform', 'DER', '-in', d + '/' + name + '.der', '-pubkey', '-noout', '-out',
        d + '/' + name + '.pem')
    open(d + '/' + name + '.sig', 'wb').write(base64.b64decode(sig_b64))
    r = run('openssl', 'dgst', '-sha256', '-verify', d + '/' + name + '.pem', '-signature', d + '/' + name + '.sig',
            inp=data)
    return b'Verified OK' in r.stdout


doc = xml.dom.minidom.parse(xml_path)
root = doc.documentElement
tfd = doc.getElementsByTagNameNS('http://www.sat.gob.mx/TimbreFiscalDigital', 'TimbreFiscalDigital')
failed = 0
with tempfile.TemporaryDirectory() as d:
    cadena = run('xsltproc', '--nonet', os.path.join(sat, sheets['cfdi']), xml_path).stdout
    ok = cadena.startswith(b'||3.3|') and verify(root.getAttribute('Certificado'), root.getAttribute('Sello'),
                                                  cadena, d, 'cfdi')
    print(('OK' if ok else 'FAIL') + ' Sello ' + cadena.decode('utf-8', 'replace')[:40])
    failed += not ok
    if not tfd:
        print('FAIL no TimbreFiscalDigital')
        sys.exit(1)
    t = tfd[0]
    open(d + '/tfd.xml', 'wb').write(t.toxml('utf-8'))
    cadena_tfd = run('xsltproc', '--nonet', os.path.join(sat, sheets['tfd']), d + '/tfd.xml').stdout
    pac = open(pac_file).read().strip()
    ok = (cadena_tfd.startswith(b'||1.1|') and t.getAttribute('SelloCFD') == root.getAttribute('Sello') and
          verify(pac, t.getAttribute('SelloSAT'), cadena_tfd, d, 'pac'))
    print(('OK' if ok else 'FAIL') + ' SelloSAT ' + t.getAttribute('UUID'))
    failed += not ok
sys.exit(1 if failed else 0)
