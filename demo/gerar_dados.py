#!/usr/bin/python3
"""Writes the demo ERP's sample data as an isql script: products, customers,
sellers, a year of invoices with items, stock, and the report definitions.
Usage: gerar_dados.py FTP_PORT > dados.sql   (deterministic: same data every run)"""
import datetime
import random
import sys

porta_ftp = int(sys.argv[1]) if len(sys.argv) > 1 else 2121
rnd = random.Random(20241215)
hoje = datetime.date.today()
out = []


def q(s):
    return "null" if s is None else "'" + str(s).replace("'", "''") + "'"


def ins(tabela, *valores):
    out.append(f"insert into {tabela} values ({', '.join(fmt(v) for v in valores)});")


def fmt(v):
    if v is None:
        return "null"
    if isinstance(v, bool):
        return q("S" if v else "N")
    if isinstance(v, (int, float)):
        return repr(v)
    if isinstance(v, datetime.datetime):
        return q(v.strftime("%Y-%m-%d %H:%M:%S"))
    if isinstance(v, datetime.date):
        return q(v.strftime("%Y-%m-%d"))
    return q(v)


ins("tab_parametro", 1, "Distribuidora Velmora Demo", "#,##0.000", "#,##0.00")

# Lookups
atividades = ["Construção civil", "Indústria", "Comércio varejista", "Agronegócio", "Serviços", "Hotelaria",
              "Saúde", "Educação"]
for i, n in enumerate(atividades, 1):
    ins("tab_atividade", i, n)
regioes = ["Grande São Paulo", "Interior Paulista", "Rio e Espírito Santo", "Sul", "Centro-Oeste", "Nordeste"]
for i, n in enumerate(regioes, 1):
    ins("tab_regiao_venda", i, n)
for i, n in enumerate(["Grupo Andrade", "Grupo Nogueira", "Rede Boa Compra", "Holding Sertão"], 1):
    ins("tab_grupo_empresa", i, n)
for i, n in enumerate(["Alto", "Médio", "Baixo"], 1):
    ins("tab_potencial", i, n)
cidades = [("São Paulo", "SP"), ("Campinas", "SP"), ("Ribeirão Preto", "SP"), ("Santos", "SP"),
           ("Rio de Janeiro", "RJ"), ("Niterói", "RJ"), ("Vitória", "ES"), ("Belo Horizonte", "MG"),
           ("Uberlândia", "MG"), ("Curitiba", "PR"), ("Londrina", "PR"), ("Porto Alegre", "RS"),
           ("Caxias do Sul", "RS"), ("Florianópolis", "SC"), ("Joinville", "SC"), ("Goiânia", "GO"),
           ("Brasília", "DF"), ("Salvador", "BA"), ("Recife", "PE"), ("Fortaleza", "CE")]
for i, (n, uf) in enumerate(cidades, 1):
    ins("tab_cidade", i, n, uf)
tipos = ["Revenda", "Matéria-prima", "Uso e consumo", "Embalagem", "Serviço", "Kit"]
for i, n in enumerate(tipos, 1):
    ins("tab_tipo_produto", i, n)
grupos = ["Ferragens", "Tintas", "Elétrica", "Hidráulica", "Ferramentas", "Fixação", "Jardinagem",
          "Iluminação", "Adesivos", "Segurança"]
for i, n in enumerate(grupos, 1):
    ins("tab_grupo_produto", i, n)
for i, n in enumerate(["Comercial", "Industrial", "Administrativo", "Logística"], 1):
    ins("tab_centro_custo", i, n)
for i, n in enumerate(["À vista", "30 dias", "30/60 dias", "30/60/90 dias"], 1):
    ins("tab_plano_pagto", i, n)
for i, n in enumerate(["Dinheiro", "Boleto", "Cartão de crédito", "PIX"], 1):
    ins("fix_tp_pagto", i, n)
for i, n in enumerate(["Banco do Brasil 1234-5", "Itaú 9876-0", "Caixa interno"], 1):
    ins("cad_conta", i, n)
for i, n in enumerate(["Saídas", "Entradas", "Outras"], 1):
    ins("tab_classe_operacao", i, n)
naturezas = [(1, "Venda de mercadoria", "5102", 1, "S", "N", "N", "N"),
             (2, "Venda com substituição tributária", "5405", 1, "S", "N", "N", "N"),
             (3, "Venda interestadual", "6102", 1, "S", "N", "N", "N"),
             (4, "Bonificação", "5910", 3, "N", "N", "S", "N"),
             (5, "Remessa para demonstração", "5912", 3, "N", "N", "N", "S"),
             (6, "Devolução de venda", "1202", 2, "N", "S", "N", "N")]
for n in naturezas:
    ins("tab_nat_operacao", *n)

# People: the issuing company, manufacturers, sellers, customers.
pessoa = 0


def nova_pessoa(nome, pesquisa, **kw):
    global pessoa
    pessoa += 1
    out.append("insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, " + ", ".join(kw) + ") values ("
               + ", ".join(fmt(v) for v in [pessoa, nome, pesquisa, *kw.values()]) + ");")
    return pessoa


empresa = nova_pessoa("Distribuidora Velmora Ltda", "Velmora Matriz", nr_cnpj_cpf="12.345.678/0001-90")
empresa2 = nova_pessoa("Distribuidora Velmora Ltda - Filial Sul", "Velmora Filial", nr_cnpj_cpf="12.345.678/0002-71")
fabricantes = [nova_pessoa(n + " Indústria e Comércio", n, st_fabricante="S")
               for n in ["Aço Forte", "Tintas Brasil", "Eletro Sul", "Hidro Max", "Ferramentas Gaúcha",
                         "Fixa Bem", "Verde Jardim", "Luz & Cia", "Cola Tudo", "Protege EPI", "Metalúrgica Paulista",
                         "Irmãos D'Ávila"]]
supervisores = [nova_pessoa(n, n.split()[0], st_vendedor="S") for n in ["Márcia Figueiredo", "Roberto Salgado"]]
vendedores = []
for i, n in enumerate(["Ana Paula Ribeiro", "Carlos Eduardo Lima", "Fernanda Souza", "João Batista Melo",
                       "Luciana Prado", "Marcos Vinícius Alves", "Patrícia Gonçalves", "Ricardo Tavares"]):
    vendedores.append(nova_pessoa(n, n.split()[0], st_vendedor="S", id_representante=supervisores[i % 2],
                                  id_regiao_venda=1 + i % len(regioes)))
prefixos = ["Comercial", "Casa", "Depósito", "Armazém", "Mercado", "Loja", "Construtora", "Atacadão", "Materiais"]
sufixos = ["Silva", "Oliveira", "Santos", "Pereira", "Costa", "Almeida", "Rocha", "Carvalho", "Araújo", "Barbosa",
           "Nascimento", "Moreira", "Cardoso", "Teixeira", "Correia", "Mendes", "Freitas", "Campos", "São Jorge",
           "Boa Esperança"]
clientes = []
for i in range(150):
    nome = f"{rnd.choice(prefixos)} {rnd.choice(sufixos)} {rnd.choice(['Ltda', 'ME', 'EIRELI', 'S.A.'])}"
    revenda = rnd.random() < 0.6
    c = nova_pessoa(nome, nome.split(" Ltda")[0][:40], nr_cnpj_cpf=f"{rnd.randint(10,99)}.{rnd.randint(100,999)}.{rnd.randint(100,999)}/0001-{rnd.randint(10,99)}",
                    ds_email=f"compras{i + 1}@cliente{i + 1}.com.br", id_potencial=rnd.randint(1, 3),
                    id_regiao_venda=rnd.randint(1, len(regioes)), id_atividade=rnd.randint(1, len(atividades)),
                    id_grupo_empresa=rnd.choice([None, None, None, 1, 2, 3, 4]),
                    dt_cadastro=hoje - datetime.timedelta(days=rnd.randint(30, 3000)),
                    st_ativo_inativo="S" if rnd.random() < 0.9 else "N", st_cliente="S",
                    st_revenda="S" if revenda else "N", st_consumidor_final="N" if revenda else "S")
    clientes.append(c)

endereco = contato = 0
for p in clientes + vendedores:
    cidade = rnd.randint(1, len(cidades))
    endereco += 1
    ins("cad_end_pessoa", endereco, p, f"Rua {rnd.choice(sufixos)}, {rnd.randint(1, 2000)}",
        rnd.choice(["Centro", "Vila Nova", "Jardim América", "Industrial", "Boa Vista"]),
        f"{rnd.randint(10000, 99999)}-{rnd.randint(100, 999)}", cidade, "S", "S" if rnd.random() < 0.7 else "N")
    if p in clientes and rnd.random() < 0.3:
        endereco += 1
        ins("cad_end_pessoa", endereco, p, f"Avenida {rnd.choice(sufixos)}, {rnd.randint(1, 5000)}", "Distrito",
            f"{rnd.randint(10000, 99999)}-{rnd.randint(100, 999)}", rnd.randint(1, len(cidades)), "N", "S")
    if p in clientes:
        contato += 1
        ins("cad_contato_pessoa", contato, p, rnd.choice(["Sr. Antônio", "Dona Cláudia", "Sr. Hélio", "Sra. Rosângela"]),
            f"(11) 9{rnd.randint(1000, 9999)}-{rnd.randint(1000, 9999)}", "S", "N", "S")
        contato += 1
        ins("cad_contato_pessoa", contato, p, "Financeiro", f"financeiro@cliente{p}.com.br", "N", "S", "N")

# Products
produtos = []
nomes = {1: ["Parafuso sextavado", "Porca", "Arruela", "Dobradiça", "Fechadura"],
         2: ["Tinta acrílica", "Esmalte sintético", "Massa corrida", "Selador", "Verniz"],
         3: ["Cabo flexível", "Disjuntor", "Tomada 2P+T", "Interruptor", "Eletroduto"],
         4: ["Tubo PVC", "Joelho 90°", "Registro de gaveta", "Torneira", "Caixa d'água"],
         5: ["Martelo", "Chave de fenda", "Alicate universal", "Trena", "Furadeira"],
         6: ["Bucha", "Prego", "Rebite", "Abraçadeira", "Chumbador"],
         7: ["Mangueira", "Regador", "Tesoura de poda", "Adubo", "Vaso"],
         8: ["Lâmpada LED", "Luminária", "Refletor", "Plafon", "Fita LED"],
         9: ["Cola de contato", "Silicone", "Adesivo epóxi", "Fita crepe", "Cola branca"],
         10: ["Luva de segurança", "Óculos de proteção", "Capacete", "Bota", "Protetor auricular"]}
medidas = ["10mm", "1/4\"", "3/8\"", "18L", "3,6L", "2,5mm²", "25mm", "50m", "Grande", "Pequeno", "Kit 10"]
for i in range(1, 301):
    grupo = 1 + (i - 1) % 10
    nome = f"{rnd.choice(nomes[grupo])} {rnd.choice(medidas)} #{i:03d}"
    venda = round(rnd.uniform(2, 900), 2)
    ins("cad_produto", i, f"{i:06d}", nome, rnd.choice(["UN", "CX", "PC", "LT", "M"]), f"REF-{rnd.randint(1000, 9999)}",
        rnd.choice(fabricantes) if rnd.random() < 0.95 else None, rnd.randint(1, len(tipos)) if rnd.random() < 0.95 else None,
        grupo, rnd.randint(1, len(atividades)) if rnd.random() < 0.9 else None, rnd.randint(1, 4),
        venda, round(venda * 0.85, 2), round(venda * 0.75, 2), round(rnd.uniform(0.1, 30), 3), round(rnd.uniform(0.1, 28), 3),
        "S" if rnd.random() < 0.9 else "N")
    produtos.append((i, venda))
    if rnd.random() < 0.85:
        ins("cad_produto_estoque", i, round(rnd.uniform(0, 500), rnd.choice([0, 0, 1, 3])))

# A year of invoices
item = 0
for nf in range(1, 3001):
    dia = hoje - datetime.timedelta(days=rnd.randint(0, 365))
    nat = rnd.choices([1, 2, 3, 4, 5, 6], weights=[60, 15, 10, 5, 4, 6])[0]
    tp_mov = rnd.choices([1, 3, 4], weights=[90, 5, 5])[0]
    vend = [rnd.choice(vendedores)] + ([rnd.choice(vendedores)] if rnd.random() < 0.15 else [])
    itens = []
    for _ in range(rnd.randint(1, 5)):
        p, preco = rnd.choice(produtos)
        qt = rnd.randint(1, 40) if rnd.random() < 0.8 else round(rnd.uniform(0.5, 12), 3)
        itens.append((p, qt, preco))
    total = round(sum(qt * pr for _, qt, pr in itens), 2)
    out.append("insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor, "
               "id_vendedor2, id_nat_operacao, id_plano_pagto, id_tp_pagto, id_conta, id_tp_mov_estoque, id_st_nf, "
               "st_devolvido, dt_emissao, dh_cadastro, vl_total_produtos, vl_total_nf) values (" + ", ".join(fmt(v) for v in [
                   nf, 10000 + nf, empresa if rnd.random() < 0.8 else empresa2, rnd.choice(clientes), vend[0],
                   vend[1] if len(vend) > 1 else None, nat, rnd.randint(1, 4), rnd.randint(1, 4), rnd.randint(1, 3),
                   tp_mov, rnd.choices([3, 5, 1, 2], weights=[80, 12, 4, 4])[0], "S" if rnd.random() < 0.03 else "N",
                   dia, datetime.datetime.combine(dia, datetime.time(rnd.randint(8, 18), rnd.randint(0, 59))),
                   total, round(total * 1.05, 2)]) + ");")
    for p, qt, pr in itens:
        item += 1
        ins("mov_nf_comercio_item", item, nf, p, qt, pr, round(qt * pr, 2))
    if rnd.random() < 0.7:
        ins("mov_nfe", nf, nf, "".join(str(rnd.randint(0, 9)) for _ in range(44)), str(rnd.randint(10**14, 10**15)))
for i in range(1, 6):
    ins("mov_log_atualizacao", i, f"Script de atualização {i}", datetime.datetime(2024, 1, i, 10, 0))

# Report definitions: two sales reports and the products-for-sale list.
ftp = ("/relatorios", "127.0.0.1", "demo", "demo", porta_ftp)
out.append("insert into tab_relatorio (id_relatorio, nm_relatorio, id_usuario, dt_criacao, st_exigir_categoria, st_ativo, "
           "ho_publicacao, id_empresa, qt_meses_publicacao, ds_pasta_ftp, ds_servidor_ftp, ds_usuario_ftp, ds_senha_ftp, "
           "no_porta_ftp, id_tp_relatorio, st_nao_totalizar) values "
           f"(1, 'Vendas por Cliente', 1, {fmt(hoje)}, 'N', 'S', '08:00', 0, 12, {', '.join(fmt(v) for v in ftp)}, 1, 'N');")
out.append("insert into tab_relatorio (id_relatorio, nm_relatorio, id_usuario, dt_criacao, st_exigir_categoria, st_ativo, "
           "ho_publicacao, id_empresa, qt_meses_publicacao, ds_pasta_ftp, ds_servidor_ftp, ds_usuario_ftp, ds_senha_ftp, "
           "no_porta_ftp, id_tp_relatorio, st_nao_totalizar) values "
           f"(2, 'Vendas por Produto', 1, {fmt(hoje)}, 'N', 'S', '07:30', {empresa}, 3, {', '.join(fmt(v) for v in ftp)}, 1, 'N');")
out.append("insert into tab_relatorio (id_relatorio, nm_relatorio, id_usuario, dt_criacao, st_ativo, ho_publicacao, "
           "ds_pasta_ftp, ds_servidor_ftp, ds_usuario_ftp, ds_senha_ftp, no_porta_ftp, id_tp_relatorio) values "
           f"(3, 'Produtos para Venda', 1, {fmt(hoje)}, 'S', '06:00', {', '.join(fmt(v) for v in ftp)}, 2);")
out.append("insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio) values "
           "(4, 'Relatório desativado', 'N', 1);")
coluna = 0
for rel, campos in ((1, [2, 8, 9, 11, 40, 39, 82]), (2, [26, 27, 30, 32, 25, 37])):
    for pos, campo in enumerate(campos, 1):
        coluna += 1
        ins("tab_relatorio_coluna", coluna, rel, campo, pos)
ins("tab_relatorio_ordem", 1, 1, 39, 1, "S")
ins("tab_relatorio_ordem", 2, 2, 27, 1, "N")
ins("tab_relatorio_parametro", 1, 1, 41, 1, None, None, None, None)          # operation type: sales
ins("tab_relatorio_parametro", 2, 2, 25, None, "S", None, None, None)        # products for sale
ins("tab_relatorio_parametro", 3, 2, 17, None, None, None, None, "SP")       # customers in SP ...
ins("tab_relatorio_parametro", 4, 2, 17, None, None, None, None, "RJ")       # ... or RJ
out.append("commit;")
print("\n".join(out))
