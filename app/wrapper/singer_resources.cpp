/*
 * Holds the lyric tables and language configurations as text and hands each one out as a single
 * shared juce::String. The Chinese table and the Chinese and English configurations are raw string
 * literals, while the Japanese and Korean texts come from extern arrays. Each accessor converts
 * its UTF-8 text on the first call, keeps the result in a function-local static and returns a
 * reference to it from then on. Nothing is parsed here: SingerUtilities splits the texts at
 * spaces, equals signs, semicolons, colons and commas, so an edit must keep those separators and
 * the key names exactly.
 */
#include "app/wrapper/singer_resources.h"

namespace SingerResources {

// Made at build time from the engine's data files (tools/phoneme_tables): a table as its file holds it, a
// configuration as KEY="value" lines.
extern const char JAPANESE_TABLE[];
// A const array at namespace scope has internal linkage by default, so the definition must be
// declared extern too, and inside SingerResources, or the link fails.
extern const char JAPANESE_CONFIGURATION[];
// Declared without a size: the accessors pass no length to fromUTF8, which reads up to the zero
// byte. Each array must therefore end with one.
extern const char KOREAN_TABLE[];
extern const char KOREAN_CONFIGURATION[];

namespace {

// Pinyin syllable without tone, then its phonemes: the initial (x sung as sx) and the final.
constexpr const char* CHINESE_TABLE = R"TABLE(a a
ba b a
pa p a
ma m a
fa f a
da d a
ta t a
na n a
la l a
ga g a
ka k a
ha h a
zha zh a
cha ch a
sha sh a
za z a
ca c a
sa s a
o o
bo b o
po p o
mo m o
fo f o
e e
me m e
de d e
te t e
ne n e
le l e
ge g e
ke k e
he h e
zhe zh e
che ch e
she sh e
re r e
ze z e
ce c e
se s e
ai ai
bai b ai
pai p ai
mai m ai
dai d ai
tai t ai
nai n ai
lai l ai
gai g ai
kai k ai
hai h ai
zhai zh ai
chai ch ai
shai sh ai
zai z ai
cai c ai
sai s ai
ei ei
bei b ei
pei p ei
mei m ei
fei f ei
dei d ei
tei t ei
nei n ei
lei l ei
gei g ei
kei k ei
hei h ei
zhei zh ei
shei sh ei
zei z ei
ao ao
bao b ao
pao p ao
mao m ao
dao d ao
tao t ao
nao n ao
lao l ao
gao g ao
kao k ao
hao h ao
zhao zh ao
chao ch ao
shao sh ao
rao r ao
zao z ao
cao c ao
sao s ao
ou ou
pou p ou
mou m ou
fou f ou
dou d ou
tou t ou
nou n ou
lou l ou
gou g ou
kou k ou
hou h ou
zhou zh ou
chou ch ou
shou sh ou
rou r ou
zou z ou
cou c ou
sou s ou
an an
ban b an
pan p an
man m an
fan f an
dan d an
tan t an
nan n an
lan l an
gan g an
kan k an
han h an
zhan zh an
chan ch an
shan sh an
ran r an
zan z an
can c an
san s an
en en
ben b en
pen p en
men m en
fen f en
den d en
nen n en
gen g en
ken k en
hen h en
zhen zh en
chen ch en
shen sh en
ren r en
zen z en
cen c en
sen s en
ang ang
bang b ang
pang p ang
mang m ang
fang f ang
dang d ang
tang t ang
nang n ang
lang l ang
gang g ang
kang k ang
hang h ang
zhang zh ang
chang ch ang
shang sh ang
rang r ang
zang z ang
cang c ang
sang s ang
eng eng
beng b eng
peng p eng
meng m eng
feng f eng
deng d eng
teng t eng
neng n eng
leng l eng
geng g eng
keng k eng
heng h eng
zheng zh eng
cheng ch eng
sheng sh eng
reng r eng
zeng z eng
ceng c eng
seng s eng
dong d ong
tong t ong
nong n ong
long l ong
gong g ong
kong k ong
hong h ong
zhong zh ong
chong ch ong
rong r ong
zong z ong
cong c ong
song s ong
zi z ii
ci c ii
si s ii
zhi zh iii
chi ch iii
shi sh iii
ri r iii
yi i
bi b i
pi p i
mi m i
di d i
ti t i
ni n i
li l i
ji j i
qi q i
xi sx i
ya ia
dia d ia
lia l ia
jia j ia
qia q ia
xia sx ia
ye ie
bie b ie
pie p ie
mie m ie
die d ie
tie t ie
nie n ie
lie l ie
jie j ie
qie q ie
xie sx ie
yao iao
biao b iao
piao p iao
miao m iao
diao d iao
tiao t iao
niao n iao
liao l iao
jiao j iao
qiao q iao
xiao sx iao
you iou
miu m iou
diu d iou
niu n iou
liu l iou
jiu j iou
qiu q iou
xiu sx iou
yan ian
bian b ian
pian p ian
mian m ian
dian d ian
tian t ian
nian n ian
lian l ian
jian j ian
qian q ian
xian sx ian
yin in
bin b in
pin p in
min m in
nin n in
lin l in
jin j in
qin q in
xin sx in
yang iang
niang n iang
liang l iang
jiang j iang
qiang q iang
xiang sx iang
ying ing
bing b ing
ping p ing
ming m ing
ding d ing
ting t ing
ning n ing
ling l ing
jing j ing
qing q ing
xing sx ing
yong iong
jiong j iong
qiong q iong
xiong sx iong
wu u
bu b u
pu p u
mu m u
fu f u
du d u
tu t u
nu n u
lu l u
gu g u
ku k u
hu h u
zhu zh u
chu ch u
shu sh u
ru r u
zu z u
cu c u
su s u
wa ua
gua g ua
kua k ua
hua h ua
zhua zh ua
chua ch ua
shua sh ua
wo uo
duo d uo
tuo t uo
nuo n uo
luo l uo
guo g uo
kuo k uo
huo h uo
zhuo zh uo
chuo ch uo
shuo sh uo
ruo r uo
zuo z uo
cuo c uo
suo s uo
wai uai
guai g uai
kuai k uai
huai h uai
zhuai zh uai
chuai ch uai
shuai sh uai
wei uei
dui d uei
tui t uei
gui g uei
kui k uei
hui h uei
zhui zh uei
chui ch uei
shui sh uei
rui r uei
zui z uei
cui c uei
sui s uei
wan uan
duan d uan
tuan t uan
nuan n uan
luan l uan
guan g uan
kuan k uan
huan h uan
zhuan zh uan
chuan ch uan
shuan sh uan
ruan r uan
zuan z uan
cuan c uan
suan s uan
wen uen
dun d uen
tun t uen
lun l uen
gun g uen
kun k uen
hun h uen
zhun zh uen
chun ch uen
shun sh uen
run r uen
zun z uen
cun c uen
sun s uen
wang uang
guang g uang
kuang k uang
huang h uang
zhuang zh uang
chuang ch uang
shuang sh uang
weng ueng
yu v
nv n v
lv l v
ju j v
qu q v
xu sx v
yue ve
nve n ve
lve l ve
jue j ve
que q ve
xue sx ve
yuan van
juan j van
quan q van
xuan sx van
yun vn
jun j vn
qun q vn
xun sx vn
er er
)TABLE";

// A diphthong held into the next note continues with its last vowel, tone by tone.
constexpr const char* CHINESE_CONFIGURATION = R"CONF(VOWELS="a,o,e,eh,ai,ei,ao,ou,an,en,ang,eng,ong,ii,iii,i,ia,ie,iao,io,iou,ian,in,iang,ing,iong,u,ua,ue,uo,uai,uei,uan,uen,uang,ueng,v,va,ve,van,vn,er,nn,ll"
VOWEL_STRETCH_RULES="ai0:ai0,i0;ei0:ei0,i0;ao0:ao0,o0;ou0:ou0,u0;ia0:ia0,a0;ie0:ie0,e0;iao0:iao0,o0;iou0:iou0,u0;ua0:ua0,a0;uo0:uo0,o0;uai0:uai0,i0;uei0:uei0,i0;ve0:ve0,e0;ai1:ai1,i1;ei1:ei1,i1;ao1:ao1,o1;ou1:ou1,u1;ia1:ia1,a1;ie1:ie1,e1;iao1:iao1,o1;iou1:iou1,u1;ua1:ua1,a1;uo1:uo1,o1;uai1:uai1,i1;uei1:uei1,i1;ve1:ve1,e1;ai2:ai2,i2;ei2:ei2,i2;ao2:ao2,o2;ou2:ou2,u2;ia2:ia2,a2;ie2:ie2,e2;iao2:iao2,o2;iou2:iou2,u2;ua2:ua2,a2;uo2:uo2,o2;uai2:uai2,i2;uei2:uei2,i2;ve2:ve2,e2;ai3:ai3,i3;ei3:ei3,i3;ao3:ao3,o3;ou3:ou3,u3;ia3:ia3,a3;ie3:ie3,e3;iao3:iao3,o3;iou3:iou3,u3;ua3:ua3,a3;uo3:uo3,o3;uai3:uai3,i3;uei3:uei3,i3;ve3:ve3,e3;ai4:ai4,i4;ei4:ei4,i4;ao4:ao4,o4;ou4:ou4,u4;ia4:ia4,a4;ie4:ie4,e4;iao4:iao4,o4;iou4:iou4,u4;ua4:ua4,a4;uo4:uo4,o4;uai4:uai4,i4;uei4:uei4,i4;ve4:ve4,e4"
)CONF";

// PHONEME_CONVERSION_RULES_TO_JAPANESE sings English phonemes with Japanese ones: english:japanese,...;...
constexpr const char* ENGLISH_CONFIGURATION = R"CONF(SILENCE_PHONEME="sil"
PAUSE_PHONEME="pau"
VOWELS="aa,ae,ah,ao,aw,ax,axr,ay,eh,ey,ih,iy,jjh,ll,mm,nn,ow,oy,uh,uw,zz"
VOWEL_CHARS="aeiouy"
VOWEL_STRETCH_RULES="aw:aw,uh;ay:ay,ih;ey:ey,ih;ow:ow,uh;oy:oy,ih"
LINKING_RULES="CONSONANT_TO_VOWEL,NASAL_TO_VOWEL,VOWEL_TO_VOWEL"
CONSONANT_TO_VOWEL="b,ch,d,dh,f,g,jh,k,p,s,sh,t,th,v,z,zh"
NASAL_TO_VOWEL="m,n,ng"
VOWEL_TO_VOWEL="r,w,y"
#PHONEME_CONVERSION_RULES_TO_JAPANESE="aa:a;ae:a"
PHONEME_CONVERSION_RULES_TO_JAPANESE="aa:a; ae:a; ah:a; ax:a; ao:o; aw:a,u; axr:a; ay:a,i; b:b; ch:ch; d:d; dd:d; dh:z; eh:e; ey:e,i; f:f; g:g; hh:h; ih:i; iy:i; jh:j; jjh:j,u; k:k; l:r; ll:r,u; m:m; mm:m,u; n:n; nn:N; ng:N; ow:o,u; oy:o,i; p:p; r:r; s:s; sh:sh; t:t; tt:t; th:s; uh:u; uw:u; v:b; w:w; y:y; z:z; zh:j; zz:z,u; cl:cl"
)CONF";

}  // namespace

// Initialisation of a local static is thread-safe, so two threads may make the first call
// together. The reference stays valid until statics are destroyed at program exit.
const juce::String& JapaneseConversionTable() {
  static const juce::String text = juce::String::fromUTF8(JAPANESE_TABLE);
  return text;
}

const juce::String& JapaneseConfiguration() {
  static const juce::String text = juce::String::fromUTF8(JAPANESE_CONFIGURATION);
  return text;
}

// In "zhang zh ang" the first word is the syllable looked up and the rest are its phonemes. The
// spelling alone does not give the final: the written i becomes ii in "zi z ii", iii in "zhi zh
// iii" and i in "ji j i", and "liu" ends in iou. A new line has to name phonemes in this notation,
// not in pinyin.
const juce::String& ChineseConversionTable() {
  static const juce::String text = juce::String::fromUTF8(CHINESE_TABLE);
  return text;
}

// VOWELS lists finals without tone digits, while the stretch rules carry them: "iao3:iao3,o3"
// splits a held iao3 into iao3 and then o3. VOWELS also names finals that no table line uses, such
// as eh, io and nn; SingerUtilities accepts them because it adds this list to the phonemes of the
// table.
const juce::String& ChineseConfiguration() {
  static const juce::String text = juce::String::fromUTF8(CHINESE_CONFIGURATION);
  return text;
}

// With a line for each of the 11,172 precomposed syllables this is a long text, so converting it
// once and sharing the reference matters more here than for the others.
const juce::String& KoreanConversionTable() {
  static const juce::String text = juce::String::fromUTF8(KOREAN_TABLE);
  return text;
}

// SingerUtilities reads just the VOWELS line of this text, to add vowels that the table may not
// mention.
const juce::String& KoreanConfiguration() {
  static const juce::String text = juce::String::fromUTF8(KOREAN_CONFIGURATION);
  return text;
}

// English has no table here, so its list of valid phonemes is taken from the left sides of
// PHONEME_CONVERSION_RULES_TO_JAPANESE. A phoneme added to VOWELS but not to those rules would be
// refused by IsValidEnglishPhoneme. A rule may give two Japanese phonemes, as "aw:a,u" does.
const juce::String& EnglishConfiguration() {
  static const juce::String text = juce::String::fromUTF8(ENGLISH_CONFIGURATION);
  return text;
}

}  // namespace SingerResources
